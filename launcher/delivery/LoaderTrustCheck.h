#pragma once

// The check right before a loader file is loaded. A file whose signature
// verifies is loaded only when its signer is an accepted publisher; its
// digest does not matter then. A file without a valid signature is loaded
// only when its digest text is an accepted one.

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "launcher/delivery/LoaderTrust.h"
#include "launcher/delivery/SignatureReader.h"

namespace Orvex {

struct TrustDecision {
  _bool mAccepted = _false;
  _bool mSigned = _false;  // the signature verifies
  String mSigner;          // the signer's display name, when signed
  String mDigest;          // the file's digest text, when not signed; "" when unreadable
  String mErrorText;       // the refusal shown on the loading screen; "" when accepted
};

TrustDecision CheckLoaderTrust(StringPtr path, const LoaderTrust& trust, SignatureReader& signatures);

}  // namespace Orvex
