#pragma once

#include <string>

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Types.h"
#include "engine/platform/WebRefusal.h"

namespace Orvex {

// One download into memory through the engine's web download service, in
// the calling thread, redirects followed.
struct ToolDownloadResult {
  bool mOk = false;
  _long mStatus = 0;  // HTTP status of the last answer, 0 without one
  _dword mMaxBytes = 0;
  bool mTooLarge = false;  // the body was longer than mMaxBytes
  WebRefusal mRefusal = WebRefusal::kNone;
  // Why it failed, for a report line: "HTTP status 404", "no answer",
  // "refused: self-signed certificate".
  std::string Reason() const;
};

// A body longer than maxBytes (0: no limit) fails, as the launcher's
// download of it does.
ToolDownloadResult DownloadToMemory(const std::u16string& url, NamedByteBuffer& buffer, _dword maxBytes = 0);

}  // namespace Orvex
