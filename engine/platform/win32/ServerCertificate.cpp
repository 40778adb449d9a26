/*
 * Judges a server's certificate from inside a libcurl transfer that runs over Schannel.
 * PrepareCertificateCheck hooks a callback into the handle, and curl calls it once the connection
 * stands and before the request goes out. The callback takes the peer certificate from the TLS
 * session, builds its chain, and only when the chain is accepted compares the certificate's names
 * with the URL's host. The verdict and a short diagnostic text are kept in the caller's
 * CertificateCheck, and CertificateRefusal reads the verdict back once the transfer has ended.
 */
#include "engine/platform/ServerCertificate.h"

#define SECURITY_WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <wincrypt.h>
#include <security.h>
#include <schannel.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/platform/CertificateName.h"
#include "engine/platform/WebTrust.h"

namespace Orvex {
namespace {

// Every chain fault that makes a certificate unacceptable; revocation is
// not asked for, so its "unknown" bits are no fault.
constexpr DWORD kIgnored = CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
// The two faults that mean no more than "the system does not know this root". They alone can be
// excused by an operator's certificate.
constexpr DWORD kRootFaults = CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN;

// Flag 0 closes without force: certificate contexts still held from the store stay valid until
// they are freed themselves.
struct StoreCloser {
  void operator()(void* store) const { ::CertCloseStore(static_cast<HCERTSTORE>(store), 0); }
};
using UniqueStore = std::unique_ptr<void, StoreCloser>;

struct CertificateCloser {
  void operator()(const CERT_CONTEXT* context) const { ::CertFreeCertificateContext(context); }
};
using UniqueCertificate = std::unique_ptr<const CERT_CONTEXT, CertificateCloser>;

struct ChainCloser {
  void operator()(const CERT_CHAIN_CONTEXT* chain) const { ::CertFreeCertificateChain(chain); }
};
using UniqueChain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainCloser>;

struct LocalCloser {
  void operator()(void* block) const { ::LocalFree(block); }
};

// A memory store with the operator's certificates; null without any.
UniqueStore OperatorStore() {
  // The shared pointer is held for the whole function because text, begin and close all point into
  // its string.
  const std::shared_ptr<const std::string> pem = WebTrust::Certificates();
  if (pem == nullptr) return UniqueStore();
  UniqueStore store(::CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
  if (!store) return store;
  const char* text = pem->data();
  const char* end = text + pem->size();
  static const char kEnd[] = "-----END CERTIFICATE-----";
  // Block by block: CryptStringToBinary reads one block of base64.
  while (text < end) {
    // strstr relies on the NUL that ends std::string's data. A BEGIN line without its END line
    // stops the loop, and the blocks before it stay in the store.
    const char* begin = std::strstr(text, "-----BEGIN CERTIFICATE-----");
    if (begin == nullptr || begin >= end) break;
    const char* close = std::strstr(begin, kEnd);
    if (close == nullptr || close >= end) break;
    // Steps over the END line, 25 characters without the array's NUL, so that the block passed on
    // is whole and the next search starts behind it.
    close += sizeof(kEnd) - 1;
    DWORD bytes = 0;
    const DWORD length = static_cast<DWORD>(close - begin);
    // The first call only asks for the decoded size and the second fills the buffer. A block that
    // fails either call is skipped, and the loop goes on with the next.
    if (::CryptStringToBinaryA(begin, length, CRYPT_STRING_BASE64HEADER, nullptr, &bytes, nullptr, nullptr) &&
        bytes > 0) {
      std::string der(bytes, '\0');
      if (::CryptStringToBinaryA(begin, length, CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(&der[0]),
                                 &bytes, nullptr, nullptr)) {
        ::CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                           bytes, CERT_STORE_ADD_ALWAYS, nullptr);
      }
    }
    text = close;
  }
  return store;
}

// CERT_FIND_EXISTING looks for this very certificate, so another one with the same subject name
// does not count. The find returns a context of its own, which has to be freed here.
_bool InStore(HCERTSTORE store, PCCERT_CONTEXT certificate) {
  if (store == nullptr) return _false;
  PCCERT_CONTEXT found = ::CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                      certificate, nullptr);
  if (found == nullptr) return _false;
  ::CertFreeCertificateContext(found);
  return _true;
}

// The chain from the certificate to a root: trusted by the system or, when
// the system knows the root not, one of the operator's certificates.
WebRefusal CheckChain(PCCERT_CONTEXT leaf, CertificateCheck& check) {
  UniqueStore operatorStore = OperatorStore();
  // The collection joins the certificates that the server sent along (the leaf's own store) with
  // the operator's. It only offers material for building the chain and lends no trust, so a chain
  // ending in an operator's root still reports an untrusted root and is settled further down.
  UniqueStore extra(::CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
  if (!extra) return WebRefusal::kUntrusted;
  if (leaf->hCertStore != nullptr) ::CertAddStoreToCollection(extra.get(), leaf->hCertStore, 0, 0);
  if (operatorStore) ::CertAddStoreToCollection(extra.get(), operatorStore.get(), 0, 0);

  // A writable array, since the usage list takes non-const strings. A certificate not meant for
  // server authentication gets a usage fault, which is none of the root faults and so ends as
  // kUntrusted.
  static char kServerAuth[] = szOID_PKIX_KP_SERVER_AUTH;
  char* usages[] = {kServerAuth};
  CERT_CHAIN_PARA para = {};
  para.cbSize = sizeof(para);
  para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  para.RequestedUsage.Usage.cUsageIdentifier = 1;
  para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  PCCERT_CHAIN_CONTEXT built = nullptr;
  // Success means only that a chain was built, not that it is good; its faults are in the trust
  // status. The null engine and null time select the default engine and the current time.
  if (!::CertGetCertificateChain(nullptr, leaf, nullptr, extra.get(), &para, 0, nullptr, &built)) {
    std::snprintf(check.mDetail, sizeof(check.mDetail), "no chain (error %lu)", ::GetLastError());
    return WebRefusal::kUntrusted;
  }
  UniqueChain chain(built);
  if (chain->cChain == 0 || chain->rgpChain[0]->cElement == 0) return WebRefusal::kUntrusted;
  const CERT_SIMPLE_CHAIN& simple = *chain->rgpChain[0];
  // For example, status 0x1000060 (revocation unknown and offline, untrusted root) leaves 0x20,
  // the untrusted root alone. The detail text keeps the unmasked status.
  DWORD faults = simple.TrustStatus.dwErrorStatus & ~kIgnored;
  std::snprintf(check.mDetail, sizeof(check.mDetail), "chain status 0x%lx, %lu certificate(s)",
                simple.TrustStatus.dwErrorStatus, simple.cElement);
  if (faults == 0) return WebRefusal::kNone;
  // The order decides which reason is reported when several apply: 0x21, expired with an untrusted
  // root, gives kExpired. As these returns come before the operator's store is asked, an
  // operator's certificate excuses neither expiry nor any other fault outside kRootFaults.
  if ((faults & CERT_TRUST_IS_REVOKED) != 0) return WebRefusal::kRevoked;
  if ((faults & CERT_TRUST_IS_NOT_TIME_VALID) != 0) return WebRefusal::kExpired;
  if ((faults & ~kRootFaults) != 0) return WebRefusal::kUntrusted;
  PCCERT_CONTEXT root = simple.rgpElement[simple.cElement - 1]->pCertContext;
  // Only a chain that is complete up to an operator's certificate.
  if ((faults & CERT_TRUST_IS_PARTIAL_CHAIN) == 0 && InStore(operatorStore.get(), root)) return WebRefusal::kNone;
  const _bool selfSigned = ::CertCompareCertificateName(X509_ASN_ENCODING, &leaf->pCertInfo->Subject,
                                                        &leaf->pCertInfo->Issuer) != FALSE;
  // One element alone does not prove self-signing: a leaf whose issuer could not be found also
  // stands alone, but its subject and issuer differ, which gives kUnknownCa.
  return simple.cElement == 1 && selfSigned ? WebRefusal::kSelfSigned : WebRefusal::kUnknownCa;
}

// The URL's host, brackets of an IPv6 address removed; false without one.
_bool UrlHost(CURL* handle, char* host, std::size_t size) {
  // This string belongs to the curl handle and is not freed here, unlike the host part and the
  // parsed URL.
  char* url = nullptr;
  curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
  CURLU* parsed = curl_url();
  char* part = nullptr;
  _bool ok = parsed != nullptr && url != nullptr && curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
             curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part != nullptr;
  if (ok) {
    const char* from = part;
    std::size_t length = std::strlen(part);
    // "[::1]" has length 5 and becomes "::1" with length 3, the form that InetPtonA reads.
    if (length >= 2 && part[0] == '[' && part[length - 1] == ']') {
      ++from;
      length -= 2;
    }
    // Strictly less than size, to leave room for the NUL. On failure the caller's buffer is
    // untouched.
    ok = length > 0 && length < size;
    if (ok) {
      std::memcpy(host, from, length);
      host[length] = 0;
    }
  }
  curl_free(part);
  curl_url_cleanup(parsed);
  return ok;
}

// The certificate names the host among its subject alternative names: an
// address by an address entry, a name by a DNS entry. Its common name is
// not consulted.
_bool NamesHost(PCCERT_CONTEXT leaf, const char* host) {
  BYTE address[16];
  DWORD addressBytes = 0;
  if (::InetPtonA(AF_INET, host, address) == 1) {
    addressBytes = 4;
  } else if (::InetPtonA(AF_INET6, host, address) == 1) {
    addressBytes = 16;
  }
  PCERT_EXTENSION extension = ::CertFindExtension(szOID_SUBJECT_ALT_NAME2, leaf->pCertInfo->cExtension,
                                                  leaf->pCertInfo->rgExtension);
  if (extension == nullptr) return _false;
  CERT_ALT_NAME_INFO* decoded = nullptr;
  DWORD size = 0;
  if (!::CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData,
                             extension->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &decoded, &size)) {
    return _false;
  }
  // The decoder allocated one block that holds the entries and the data they point to, so a single
  // LocalFree releases everything.
  std::unique_ptr<void, LocalCloser> owned(decoded);
  for (DWORD i = 0; i < decoded->cAltEntry; ++i) {
    const CERT_ALT_NAME_ENTRY& entry = decoded->rgAltEntry[i];
    if (addressBytes != 0) {
      if (entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS && entry.IPAddress.cbData == addressBytes &&
          std::memcmp(entry.IPAddress.pbData, address, addressBytes) == 0) {
        return _true;
      }
      // An address host never falls through to the DNS entries, even if one spells out the same
      // digits.
      continue;
    }
    if (entry.dwAltNameChoice != CERT_ALT_NAME_DNS_NAME || entry.pwszDNSName == nullptr) continue;
    // DNS names are ASCII; anything else names no host of ours.
    char name[256];
    std::size_t n = 0;
    _bool ascii = _true;
    for (const wchar_t* c = entry.pwszDNSName; *c != 0; ++c) {
      // Accepts up to 255 characters, keeping the last byte for the NUL. A longer name is passed
      // over rather than cut, as a shortened name could match a different host.
      if (*c > 0x7F || n + 1 >= sizeof(name)) {
        ascii = _false;
        break;
      }
      name[n++] = static_cast<char>(*c);
    }
    name[n] = 0;
    if (ascii && HostMatchesDnsName(host, name)) return _true;
  }
  return _false;
}

WebRefusal CheckConnection(CertificateCheck& check) {
  char* scheme = nullptr;
  curl_easy_getinfo(check.mHandle, CURLINFO_SCHEME, &scheme);
  // Plain HTTP has no certificate to judge and passes. The comparison ignores case, since curl may
  // report the scheme in capitals.
  if (scheme == nullptr || curl_strequal(scheme, "https") == 0) return WebRefusal::kNone;
  curl_tlssessioninfo* session = nullptr;
  // The backend is tested before internals is used, because only with Schannel does that pointer
  // lead to a CtxtHandle.
  if (curl_easy_getinfo(check.mHandle, CURLINFO_TLS_SSL_PTR, &session) != CURLE_OK || session == nullptr ||
      session->backend != CURLSSLBACKEND_SCHANNEL || session->internals == nullptr) {
    std::snprintf(check.mDetail, sizeof(check.mDetail), "no TLS session to check");
    return WebRefusal::kUntrusted;
  }
  PCCERT_CONTEXT presented = nullptr;
  const SECURITY_STATUS status = ::QueryContextAttributesW(static_cast<CtxtHandle*>(session->internals),
                                                           SECPKG_ATTR_REMOTE_CERT_CONTEXT, &presented);
  if (status != SEC_E_OK || presented == nullptr) {
    std::snprintf(check.mDetail, sizeof(check.mDetail), "no server certificate (0x%lx)",
                  static_cast<unsigned long>(status));
    return WebRefusal::kUntrusted;
  }
  // The query hands over a context that the caller must free; from here on that happens on every
  // return.
  UniqueCertificate leaf(presented);
  const WebRefusal chain = CheckChain(leaf.get(), check);
  if (chain != WebRefusal::kNone) return chain;
  // Starts empty so that the message below shows "?" when the URL yields no host.
  char host[256] = "";
  if (!UrlHost(check.mHandle, host, sizeof(host)) || !NamesHost(leaf.get(), host)) {
    std::snprintf(check.mDetail, sizeof(check.mDetail), "host %s not named", host[0] != 0 ? host : "?");
    return WebRefusal::kWrongHost;
  }
  return WebRefusal::kNone;
}

// After the handshake, before the request is sent: a refused certificate
// gets none of the request, its cookie or its URL's query.
int OnConnected(void* user, char*, char*, int, int) {
  // The verdict is stored before the abort, because curl itself reports just that a callback
  // stopped the transfer.
  CertificateCheck& check = *static_cast<CertificateCheck*>(user);
  check.mRefusal = CheckConnection(check);
  return check.mRefusal == WebRefusal::kNone ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

}  // namespace

// Call this before the transfer starts. Curl keeps the bare address of check, so the object must
// stay in place until the transfer is over.
void PrepareCertificateCheck(CURL* handle, CertificateCheck& check) {
  check.Reset(handle);
  // Schannel's own validation is off: it is the system's automatic one,
  // which Wine does not do. The check above replaces it everywhere.
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(handle, CURLOPT_PREREQDATA, &check);
  curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, OnConnected);
}

// Other callbacks can abort with the same code; mRefusal then holds what the check left there,
// kNone if it had passed. kNone therefore does not mean that the transfer succeeded: result has to
// be looked at as well.
WebRefusal CertificateRefusal(CURL*, CURLcode result, const char*, CertificateCheck& check) {
  return result == CURLE_ABORTED_BY_CALLBACK ? check.mRefusal : WebRefusal::kNone;
}

}  // namespace Orvex
