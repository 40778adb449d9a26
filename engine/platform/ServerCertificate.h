#pragma once

#include <curl/curl.h>

#include "engine/common/Types.h"
#include "engine/platform/WebRefusal.h"

namespace Orvex {

// The check of an https server's certificate for one attempt: its chain to
// a trusted root (the system's roots and the operator's, WebTrust), its
// validity period and the URL's host name. The native build has libcurl
// check it; the Windows build checks the certificate that the connection
// presents through CRYPT32 before the request goes out, the same under
// Windows and Wine (whose TLS layer checks nothing on its own).
struct CertificateCheck {
  // Ready for the next attempt on handle.
  void Reset(CURL* handle) {
    mHandle = handle;
    mRefusal = WebRefusal::kNone;
    mDetail[0] = 0;
  }

  CURL* mHandle = _null;
  // Set by the Windows check when it refused the certificate.
  WebRefusal mRefusal = WebRefusal::kNone;
  // What was found, for the log line: the system's own error or detail.
  char mDetail[CURL_ERROR_SIZE + 32] = "";
};

// Sets handle up for the check of the coming attempt; `check` must live
// until the transfer has ended.
void PrepareCertificateCheck(CURL* handle, CertificateCheck& check);

// The refusal behind a failed transfer, kNone when it failed otherwise.
// `error` is libcurl's error text of the transfer.
WebRefusal CertificateRefusal(CURL* handle, CURLcode result, const char* error, CertificateCheck& check);

}  // namespace Orvex
