#pragma once

// The check right before a loader file is loaded (or a downloaded program
// started). A file whose signature verifies is accepted only when its
// signer is an accepted publisher; its digest does not matter then. A file
// without a valid signature is accepted only when its digest text is an
// accepted one. The file is held from the check on: the caller keeps the
// hold until the load or start is done, so what runs is what was checked.

#include <memory>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "launcher/delivery/LoaderTrust.h"
#include "launcher/delivery/SignatureReader.h"

namespace Orvex {

struct TrustDecision {
  _bool mAccepted = _false;
  _bool mHeld = _false;    // the file could be opened and held
  _dword mHoldError = 0;   // the system's error when it could not
  _bool mSigned = _false;  // the signature verifies
  String mSigner;          // the signer's display name, when signed
  String mDigest;          // the file's digest text, when not signed; "" when unreadable
  String mErrorText;       // the refusal shown on the loading screen; "" when accepted
};

// Decides on the bytes of one held open of path. held receives the hold
// (null when the file could not be held, which refuses it).
TrustDecision CheckLoaderTrust(StringPtr path, const LoaderTrust& trust, SignatureReader& signatures,
                               std::unique_ptr<CheckedFile>& held);

// The refusal's log line: "[MC] Refused <what> <path>: ..." naming why.
String RefusalLogLine(const TrustDecision& decision, const _char* what, StringPtr path);

}  // namespace Orvex
