#include "engine/platform/ServerCertificate.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/platform/WebTrust.h"

namespace Orvex {
namespace {

// OpenSSL's verification results (X509_V_ERR_...), as libcurl reports them.
constexpr long kUnableToGetIssuer = 2;
constexpr long kNotYetValid = 9;
constexpr long kExpired = 10;
constexpr long kDepthZeroSelfSigned = 18;
constexpr long kSelfSignedInChain = 19;
constexpr long kUnableToGetIssuerLocally = 20;
constexpr long kUnableToVerifyLeaf = 21;
constexpr long kRevoked = 23;
constexpr long kHostnameMismatch = 62;
constexpr long kIpAddressMismatch = 64;

WebRefusal FromVerifyResult(long code) {
  switch (code) {
    case kHostnameMismatch:
    case kIpAddressMismatch:
      return WebRefusal::kWrongHost;
    case kDepthZeroSelfSigned:
      return WebRefusal::kSelfSigned;
    case kSelfSignedInChain:
    case kUnableToGetIssuer:
    case kUnableToGetIssuerLocally:
    case kUnableToVerifyLeaf:
      return WebRefusal::kUnknownCa;
    case kNotYetValid:
    case kExpired:
      return WebRefusal::kExpired;
    case kRevoked:
      return WebRefusal::kRevoked;
    default:
      return WebRefusal::kUntrusted;
  }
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
