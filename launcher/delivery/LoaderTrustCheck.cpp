#include "launcher/delivery/LoaderTrustCheck.h"

#include "engine/platform/DigestText.h"
#include "engine/platform/FileDigest.h"

namespace Orvex {

namespace {

// "<text> <support>"; without a support address the text alone.
String Refusal(const _char* text, const LoaderTrust& trust) {
  String refusal(text);
  if (!trust.mSupport.IsEmpty()) {
    refusal += u' ';
    refusal += trust.mSupport;
  }
  return refusal;
}

}  // namespace

TrustDecision CheckLoaderTrust(StringPtr path, const LoaderTrust& trust, SignatureReader& signatures) {
  TrustDecision decision;
  if (signatures.Verifies(path)) {
    decision.mSigned = _true;
    decision.mSigner = signatures.Signer(path);
    decision.mAccepted = IsAcceptedPublisher(trust, decision.mSigner);
    if (!decision.mAccepted) decision.mErrorText = Refusal(u"Invalid signature of loader, contact", trust);
    return decision;
  }
  // An unreadable file gives the zero digest: no digest text at all, so
  // that no listed text can match it.
  const Digest digest = FileDigest(path);
  if (!digest.IsZero()) decision.mDigest = DigestToText(digest);
  decision.mAccepted = IsAcceptedDigest(trust, decision.mDigest);
  if (!decision.mAccepted) decision.mErrorText = Refusal(u"Invalid loader, contact", trust);
  return decision;
}

}  // namespace Orvex
