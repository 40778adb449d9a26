#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// Why a download was refused before any of its answer was used: the
// server's certificate, or a step down from https to http. A refused
// download is final: it is never tried again.
enum class WebRefusal : _byte {
  kNone,
  kSelfSigned,  // the server's certificate signs itself and is not trusted
  kUnknownCa,   // no trusted root issued it
  kExpired,     // outside its validity period
  kWrongHost,   // issued for another host name
  kRevoked,
  kUntrusted,   // any other fault of the certificate or its chain
  kDowngrade,   // an https address redirected to http
};

// The reason for a log line or a message: "self-signed certificate".
const _char* WebRefusalText(WebRefusal refusal);
// The same in ASCII, for the operator tool.
const char* WebRefusalAscii(WebRefusal refusal);

}  // namespace Orvex
