#include "launcher/delivery/LoaderTrustCheck.h"

#include "engine/common/StringFormatter.h"
#include "engine/platform/DigestText.h"

namespace Orvex {

TrustDecision CheckLoaderTrust(StringPtr path, const LoaderTrust& trust, SignatureReader& signatures,
                               std::unique_ptr<CheckedFile>& held) {
  TrustDecision decision;
  held = signatures.Hold(path, decision.mHoldError);
  if (held == nullptr) {
    decision.mErrorText = RefusalText(u"Invalid loader, contact", trust.mSupport);
    return decision;
  }
  decision.mHeld = _true;
  if (held->Verifies(decision.mSigner)) {
    decision.mSigned = _true;
    decision.mAccepted = IsAcceptedPublisher(trust, decision.mSigner);
    if (!decision.mAccepted) decision.mErrorText = RefusalText(u"Invalid signature of loader, contact", trust.mSupport);
    return decision;
  }
  decision.mSigner = u"";
  // An unreadable file gives the zero digest: no digest text at all, so
  // that no listed text can match it.
  const Digest digest = held->ContentDigest();
  if (!digest.IsZero()) decision.mDigest = DigestToText(digest);
  decision.mAccepted = IsAcceptedDigest(trust, decision.mDigest);
  if (!decision.mAccepted) decision.mErrorText = RefusalText(u"Invalid loader, contact", trust.mSupport);
  return decision;
}

String RefusalLogLine(const TrustDecision& decision, const _char* what, StringPtr path) {
  if (!decision.mHeld) {
    return StringFormatter::Format(u"[MC] Refused %ls %ls: it cannot be held against changes, error %u", what,
                                   path.Str(), unsigned(decision.mHoldError));
  }
  if (decision.mSigned) {
    return StringFormatter::Format(u"[MC] Refused %ls %ls: signer %ls is not accepted", what, path.Str(),
                                   decision.mSigner.Str());
  }
  return StringFormatter::Format(u"[MC] Refused %ls %ls: digest %ls is not accepted", what, path.Str(),
                                 decision.mDigest.Str());
}

}  // namespace Orvex
