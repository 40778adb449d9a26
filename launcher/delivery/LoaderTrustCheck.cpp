#include "launcher/delivery/LoaderTrustCheck.h"

#include "engine/platform/DigestText.h"
#include "engine/platform/FileDigest.h"

namespace Orvex {

TrustDecision CheckLoaderTrust(StringPtr path, const LoaderTrust& trust, SignatureReader& signatures) {
  TrustDecision decision;
  if (signatures.Verifies(path)) {
    decision.mSigned = _true;
    decision.mSigner = signatures.Signer(path);
    decision.mAccepted = IsAcceptedPublisher(trust, decision.mSigner);
    if (!decision.mAccepted) decision.mErrorText = RefusalText(u"Invalid signature of loader, contact", trust.mSupport);
    return decision;
  }
  // An unreadable file gives the zero digest: no digest text at all, so
  // that no listed text can match it.
  const Digest digest = FileDigest(path);
  if (!digest.IsZero()) decision.mDigest = DigestToText(digest);
  decision.mAccepted = IsAcceptedDigest(trust, decision.mDigest);
  if (!decision.mAccepted) decision.mErrorText = RefusalText(u"Invalid loader, contact", trust.mSupport);
  return decision;
}

}  // namespace Orvex
