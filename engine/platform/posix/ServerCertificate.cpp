#include "engine/platform/ServerCertificate.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/platform/WebTrust.h"

namespace Orvex {
namespace {

// OpenSSL's verification results (X509_V_ERR_...), as libcurl reports them,
// and what they refuse.
struct VerifyResult {
  long mCode;
  WebRefusal mRefusal;
};

constexpr VerifyResult kResults[] = {
    {18, WebRefusal::kSelfSigned},  // depth zero self-signed
    {19, WebRefusal::kUnknownCa},   // self-signed in the chain
    {2, WebRefusal::kUnknownCa},    // unable to get the issuer
    {20, WebRefusal::kUnknownCa},   // ... locally
    {21, WebRefusal::kUnknownCa},   // unable to verify the leaf's signature
    {9, WebRefusal::kExpired},      // not yet valid
    {10, WebRefusal::kExpired},     // expired
    {23, WebRefusal::kRevoked},
    {62, WebRefusal::kWrongHost},   // host name mismatch
    {64, WebRefusal::kWrongHost},   // address mismatch
};

WebRefusal FromVerifyResult(long code) {
  for (const VerifyResult& result : kResults) {
    if (result.mCode == code) return result.mRefusal;
  }
  return WebRefusal::kUntrusted;
}

}  // namespace

void PrepareCertificateCheck(CURL* handle, CertificateCheck& check) {
  check.Reset(handle);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // The operator's CA joins the system's roots (the hashed folder stays).
  const std::shared_ptr<const std::string> pem = WebTrust::Certificates();
  if (pem != nullptr) {
    curl_blob blob = {const_cast<char*>(pem->data()), pem->size(), CURL_BLOB_COPY};
    curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
  } else {
    curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, static_cast<curl_blob*>(_null));
  }
}

WebRefusal CertificateRefusal(CURL* handle, CURLcode result, const char* error, CertificateCheck& check) {
  if (result != CURLE_PEER_FAILED_VERIFICATION) return WebRefusal::kNone;
  long code = 0;
  curl_easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &code);
  std::snprintf(check.mDetail, sizeof(check.mDetail), "%s (verify result %ld)", error, code);
  // libcurl checks the name itself once the chain verified, and reports
  // its failure with a verify result of 0 or 1.
  if ((code == 0 || code == 1) && std::strstr(error, "subject name") != _null) return WebRefusal::kWrongHost;
  return FromVerifyResult(code);
}

}  // namespace Orvex
