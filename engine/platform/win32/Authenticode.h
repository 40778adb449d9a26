#pragma once

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/win32/HeldFile.h"

namespace Orvex {

struct SignatureCheck {
  // The system's trust verification (generic Authenticode policy, no user
  // interface, no revocation checks) gave status 0: no signature, an
  // untrusted chain or a bad digest all fail.
  _bool mVerifies = _false;
  // The simple display name (at most 1,023 units) of the signer of the
  // signature that was verified; "" when it does not verify, has no
  // readable signer, or the name has a NUL inside.
  String mSigner;
};

// Verifies the held file through its handle and takes the signer's name
// from that same verification, so both concern the held bytes. Each failing
// step logs its "[OV] ... fail %x" line to the trace sink.
SignatureCheck CheckSignature(const HeldFile& file);

// The same for a path: the file is held for the call.
SignatureCheck CheckSignature(StringPtr path);

}  // namespace Orvex
