#pragma once

// Test helper: one synchronous attempt of the web service into a fresh
// buffer, with what it gave: success, the certificate's refusal, the body
// and the progress cell's last value.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/ProgressCell.h"
#include "engine/platform/TestHttpServer.h"
#include "engine/platform/WebRequest.h"

namespace Orvex::Testing {

struct RequestOutcome {
  _bool ok;
  WebRefusal refusal;
  std::vector<std::uint8_t> body;
  _float cell;
};

inline RequestOutcome RequestOnce(const std::string& url, WebConnection connection = _null) {
  NamedByteBuffer buffer;
  ProgressCell cell;
  WebRequest request;
  request.mUrl = AsciiWide(url).c_str();
  request.mTarget = &buffer;
  request.mProgress = &cell;
  request.mConnection = connection;
  const _bool ok = PerformRequest(&request);
  return RequestOutcome{ok, request.mRefusal, Bytes(buffer), cell.Load()};
}

}  // namespace Orvex::Testing
