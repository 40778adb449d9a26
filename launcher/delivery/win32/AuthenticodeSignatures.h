#pragma once

// The loader trust check's file questions, answered through one held open
// of the file: the system's Authenticode verification through its handle,
// the signer of that verification, and the digest of the held bytes.

#include "engine/platform/win32/HeldFile.h"
#include "launcher/delivery/SignatureReader.h"

namespace Orvex {

class AuthenticodeFile : public CheckedFile {
 public:
  _bool Open(StringPtr path) { return mFile.Open(path); }
  const HeldFile& File() const { return mFile; }

  _bool Verifies(String& signer) override;
  Digest ContentDigest() override { return mFile.ContentDigest(); }

 private:
  HeldFile mFile;
};

class AuthenticodeSignatures : public SignatureReader {
 public:
  std::unique_ptr<CheckedFile> Hold(StringPtr path, _dword& error) override;
};

}  // namespace Orvex
