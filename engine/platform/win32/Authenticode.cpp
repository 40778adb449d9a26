#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "engine/common/Memory.h"
#include "engine/common/Print.h"
#include "engine/platform/win32/Authenticode.h"
#include "engine/platform/win32/WideText.h"

// Under Wine the trust check verifies the file's digest and the signature
// over it, but does not enforce chain trust or certificate usage: a file
// signed with an untrusted self-signed certificate passes there. What the
// loader policy pins is therefore the signer name, not the verdict alone.

namespace Orvex {

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

struct CertStore {
  HCERTSTORE mHandle = _null;
  ~CertStore() {
    if (mHandle != _null) ::CertCloseStore(mHandle, 0);
  }
};

struct CryptMessage {
  HCRYPTMSG mHandle = _null;
  ~CryptMessage() {
    if (mHandle != _null) ::CryptMsgClose(mHandle);
  }
};

struct CertContext {
  PCCERT_CONTEXT mContext = _null;
  ~CertContext() {
    if (mContext != _null) ::CertFreeCertificateContext(mContext);
  }
};

struct SignerInfo {
  CMSG_SIGNER_INFO* mInfo = _null;
  ~SignerInfo() { HeapFree(mInfo); }
};

}  // namespace

_bool VerifySignature(StringPtr path) {
  WINTRUST_FILE_INFO file = {};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = Wide(path.Str());

  WINTRUST_DATA data = {};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwProvFlags = WTD_REVOCATION_CHECK_NONE;

  // Verify, then close the state. Automatic caching would save little here,
  // and Wine does not implement it: it answers 0 (trusted) for any file,
  // even a missing one, without looking at it.
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const HWND noWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  const LONG status = ::WinVerifyTrust(noWindow, &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  ::WinVerifyTrust(noWindow, &action, &data);
  return status == 0;
}

String SignerName(StringPtr path) {

  CertStore store;
  CryptMessage message;
  DWORD encoding = 0, contentType = 0, formatType = 0;
  if (!::CryptQueryObject(CERT_QUERY_OBJECT_FILE, Wide(path.Str()), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &contentType, &formatType,
                          &store.mHandle, &message.mHandle, _null)) {
    PrintTrace(u"[OV] CryptQueryObject fail %x", static_cast<unsigned>(::GetLastError()));
    return String();
  }

  DWORD size = 0;
  if (!::CryptMsgGetParam(message.mHandle, CMSG_SIGNER_INFO_PARAM, 0, _null, &size)) {
    PrintTrace(u"[OV] CryptMsgGetParam size fail %x", static_cast<unsigned>(::GetLastError()));
    return String();
  }
  SignerInfo signer;
  signer.mInfo = static_cast<CMSG_SIGNER_INFO*>(HeapAllocate(size));
  if (signer.mInfo == _null ||
      !::CryptMsgGetParam(message.mHandle, CMSG_SIGNER_INFO_PARAM, 0, signer.mInfo, &size)) {
    PrintTrace(u"[OV] CryptMsgGetParam fail %x",
               static_cast<unsigned>(signer.mInfo == _null ? ERROR_NOT_ENOUGH_MEMORY : ::GetLastError()));
    return String();
  }

  CERT_INFO wanted = {};
  wanted.Issuer = signer.mInfo->Issuer;
  wanted.SerialNumber = signer.mInfo->SerialNumber;
  CertContext certificate;
  certificate.mContext =
      ::CertFindCertificateInStore(store.mHandle, kEncoding, 0, CERT_FIND_SUBJECT_CERT, &wanted, _null);
  if (certificate.mContext == _null) {
    PrintTrace(u"[OV] CertFindCertificateInStore fail %x", static_cast<unsigned>(::GetLastError()));
    return String();
  }
  _char name[1024];
  const DWORD length = ::CertGetNameStringW(certificate.mContext, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, _null,
                                            Wide(name), 1024);
  return length > 1 ? String(name, length - 1) : String();
}

}  // namespace Orvex
