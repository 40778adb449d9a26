#pragma once

// What the loader trust check needs to know about a file's embedded
// signature. The Windows launcher asks the system's Authenticode check
// (win32/AuthenticodeSignatures.h); tests give their own answers.

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class SignatureReader {
 public:
  virtual ~SignatureReader() = default;
  // True when the file carries a signature that verifies over its bytes.
  virtual _bool Verifies(StringPtr path) = 0;
  // The signer's display name; "" when it cannot be read.
  virtual String Signer(StringPtr path) = 0;
};

}  // namespace Orvex
