#include "launcher/delivery/win32/AuthenticodeSignatures.h"

#include "engine/platform/win32/Authenticode.h"

namespace Orvex {

_bool AuthenticodeFile::Verifies(String& signer) {
  const SignatureCheck check = CheckSignature(mFile);
  signer = check.mSigner;
  return check.mVerifies;
}

std::unique_ptr<CheckedFile> AuthenticodeSignatures::Hold(StringPtr path, _dword& error) {
  std::unique_ptr<AuthenticodeFile> file(new AuthenticodeFile);
  error = 0;
  if (!file->Open(path)) {
    error = file->File().OpenError();
    return nullptr;
  }
  return file;
}

}  // namespace Orvex
