// orvex_trust_test_root CA.pem: puts the test CA into the local machine's
// root store, so that the Windows build trusts the test servers' leaves as
// it trusts any system root. Earlier test CAs (same subject) are removed
// first: each test run makes a new one. Exit 0 on success. With --check, a
// second process asks whether the system now trusts it (exit 3 if not).
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kSubject[] = L"Orvex Test CA";

int Fail(const char* what) {
  std::fprintf(stderr, "orvex_trust_test_root: %s (error %lu)\n", what, ::GetLastError());
  return 1;
}

}  // namespace

// Whether the system's chain engine takes the certificate as a trusted root.
int CheckTrusted(const std::vector<BYTE>& der) {
  PCCERT_CONTEXT certificate =
      ::CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  if (certificate == nullptr) return Fail("cannot read the certificate");
  CERT_CHAIN_PARA para = {};
  para.cbSize = sizeof(para);
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  const BOOL built = ::CertGetCertificateChain(nullptr, certificate, nullptr, nullptr, &para, 0, nullptr, &chain);
  const DWORD status = built ? chain->TrustStatus.dwErrorStatus : CERT_TRUST_IS_UNTRUSTED_ROOT;
  if (chain != nullptr) ::CertFreeCertificateChain(chain);
  ::CertFreeCertificateContext(certificate);
  if ((status & CERT_TRUST_IS_UNTRUSTED_ROOT) != 0) {
    std::fprintf(stderr, "orvex_trust_test_root: the system does not trust the root store's test CA (status 0x%lx)\n",
                 status);
    return 3;
  }
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  const bool check = argc == 3 && std::wstring(argv[1]) == L"--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: orvex_trust_test_root [--check] CA.pem\n");
    return 2;
  }
  std::ifstream file(argv[argc - 1], std::ios::binary);
  const std::string pem((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  DWORD bytes = 0;
  if (pem.empty() || !::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                                             nullptr, &bytes, nullptr, nullptr)) {
    return Fail("no PEM certificate in the file");
  }
  std::vector<BYTE> der(bytes);
  if (!::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                              &bytes, nullptr, nullptr)) {
    return Fail("cannot decode the certificate");
  }
  if (check) return CheckTrusted(der);
  HCERTSTORE root = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (root == nullptr) return Fail("cannot open the root store");
  // Found first, deleted after: a deletion during the search restarts it
  // under Wine.
  std::vector<PCCERT_CONTEXT> old;
  PCCERT_CONTEXT found = nullptr;
  while (old.size() < 1000 && (found = ::CertFindCertificateInStore(root, X509_ASN_ENCODING, 0,
                                                                     CERT_FIND_SUBJECT_STR_W, kSubject, found)) !=
                                  nullptr) {
    old.push_back(::CertDuplicateCertificateContext(found));
  }
  if (found != nullptr) ::CertFreeCertificateContext(found);
  for (PCCERT_CONTEXT certificate : old) ::CertDeleteCertificateFromStore(certificate);
  ::CertCloseStore(root, 0);
  // Added through a store of its own: Wine drops an addition to the store
  // that deleted certificates before.
  root = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (root == nullptr) return Fail("cannot open the root store");
  const BOOL added = ::CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(), bytes,
                                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  ::CertCloseStore(root, 0);
  return added ? 0 : Fail("cannot add the certificate");
}
