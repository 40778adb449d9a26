#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "engine/common/Print.h"
#include "engine/platform/win32/Authenticode.h"
#include "engine/platform/win32/WideText.h"

// Under Wine the trust check verifies the file's digest and the signature
// over it, but does not enforce chain trust or certificate usage: a file
// signed with an untrusted self-signed certificate passes there. What the
// loader policy pins is therefore the signer name, not the verdict alone.

namespace Orvex {

namespace {

const HWND kNoWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);

// The verification's state, closed on every path. Automatic caching would
// save little here, and Wine does not implement it: it answers 0 (trusted)
// for any file, even a missing one, without looking at it.
class Verification {
 public:
  Verification(const HeldFile& file) {
    mFile.cbStruct = sizeof(mFile);
    mFile.pcwszFilePath = Wide(file.Path().Str());
    mFile.hFile = file.Handle();
    mData.cbStruct = sizeof(mData);
    mData.dwUIChoice = WTD_UI_NONE;
    mData.fdwRevocationChecks = WTD_REVOKE_NONE;
    mData.dwUnionChoice = WTD_CHOICE_FILE;
    mData.pFile = &mFile;
    mData.dwProvFlags = WTD_REVOCATION_CHECK_NONE;
    mData.dwStateAction = WTD_STATEACTION_VERIFY;
    mStatus = ::WinVerifyTrust(kNoWindow, &mAction, &mData);
  }
  ~Verification() {
    mData.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(kNoWindow, &mAction, &mData);
  }
  Verification(const Verification&) = delete;
  Verification& operator=(const Verification&) = delete;

  LONG Status() const { return mStatus; }
  // The certificate of the first signer of the verified signature.
  PCCERT_CONTEXT SignerCertificate() const {
    CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(mData.hWVTStateData);
    if (provider == nullptr) {
      PrintTrace(u"[OV] WTHelperProvDataFromStateData fail %x", static_cast<unsigned>(::GetLastError()));
      return nullptr;
    }
    CRYPT_PROVIDER_SGNR* signer = ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (signer == nullptr || signer->csCertChain == 0 || signer->pasCertChain == nullptr ||
        signer->pasCertChain[0].pCert == nullptr) {
      PrintTrace(u"[OV] WTHelperGetProvSignerFromChain fail %x", static_cast<unsigned>(::GetLastError()));
      return nullptr;
    }
    return signer->pasCertChain[0].pCert;
  }

 private:
  GUID mAction = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_FILE_INFO mFile = {};
  WINTRUST_DATA mData = {};
  LONG mStatus = 0;
};

}  // namespace

SignatureCheck CheckSignature(const HeldFile& file) {
  SignatureCheck check;
  if (!file.IsHeld()) return check;
  Verification verification(file);
  if (verification.Status() != 0) {
    PrintTrace(u"[OV] WinVerifyTrust fail %x", static_cast<unsigned>(verification.Status()));
    return check;
  }
  check.mVerifies = _true;
  PCCERT_CONTEXT certificate = verification.SignerCertificate();
  if (certificate == nullptr) return check;
  _char name[1024];
  const DWORD length =
      ::CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, Wide(name), 1024);
  // The count includes the terminator. A name with a NUL inside would read
  // as the text before it ("Accepted Name\0anything"): no name at all then.
  if (length <= 1) return check;
  if (TextLength(name) != length - 1) {
    PrintTrace(u"[OV] Signer name with a NUL inside: %ls", name);
    return check;
  }
  check.mSigner = String(name, length - 1);
  return check;
}

SignatureCheck CheckSignature(StringPtr path) {
  HeldFile file;
  if (!file.Open(path)) {
    PrintTrace(u"[OV] Open for the signature check fail %x", static_cast<unsigned>(file.OpenError()));
    return SignatureCheck();
  }
  return CheckSignature(file);
}

SignatureSetupAhead::SignatureSetupAhead(StringPtr path)
    : mPath(path), mWorker([this] {
        HeldFile file;
        if (file.Open(mPath)) {
          Verification verification(file);
        }
        // A chain of one of its certificates opens the chain engine's other
        // stores, as the signer's chain will.
        HCERTSTORE root = ::CertOpenSystemStoreW(0, L"ROOT");
        if (root != nullptr) {
          PCCERT_CONTEXT certificate = ::CertEnumCertificatesInStore(root, nullptr);
          if (certificate != nullptr) {
            CERT_CHAIN_PARA parameters = {};
            parameters.cbSize = sizeof(parameters);
            PCCERT_CHAIN_CONTEXT chain = nullptr;
            if (::CertGetCertificateChain(nullptr, certificate, nullptr, nullptr, &parameters, 0, nullptr, &chain)) {
              ::CertFreeCertificateChain(chain);
            }
            ::CertFreeCertificateContext(certificate);
          }
          ::CertCloseStore(root, 0);
        }
      }) {}

SignatureSetupAhead::~SignatureSetupAhead() {
  if (mWorker.joinable()) mWorker.join();
}

}  // namespace Orvex
