#pragma once

#include <thread>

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

// The trust verification's one-time set-up on a thread of its own, started
// at once: the first check in a process otherwise pays for the system's
// root store (Wine builds it from the host's certificates, tens of
// milliseconds) and for loading the trust providers. It runs a check of
// `path` (any file; its verdict is dropped) and opens the root store.
// Checks made meanwhile are unaffected; the destructor waits for it.
class SignatureSetupAhead {
 public:
  explicit SignatureSetupAhead(StringPtr path);
  ~SignatureSetupAhead();
  SignatureSetupAhead(const SignatureSetupAhead&) = delete;
  SignatureSetupAhead& operator=(const SignatureSetupAhead&) = delete;

 private:
  String mPath;
  std::thread mWorker;
};

}  // namespace Orvex
