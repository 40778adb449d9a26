#pragma once

// The loader trust check's signature questions, answered by the system's
// Authenticode verification and the certificate's display name.

#include "launcher/delivery/SignatureReader.h"

namespace Orvex {

class AuthenticodeSignatures : public SignatureReader {
 public:
  _bool Verifies(StringPtr path) override;
  String Signer(StringPtr path) override;
};

}  // namespace Orvex
