#pragma once

#include <string>

#include "engine/common/Types.h"

namespace Orvex {

class WorkerThread;

// The most a page and its frames may bring, together.
constexpr _dword kMaxPageBytes = 8u << 20;

// One page or frame fetched through the web download service.
struct PageFetchResult {
  _bool mOk = _false;
  _bool mTooLarge = _false;  // refused: the body is longer than allowed
  _long mStatus = 0;         // HTTP status of the last answer, 0 without one
  std::u16string mAddress;   // where the page came from, after redirects
  std::string mBytes;
};

// Fetches url in the calling thread (redirects followed); a stop request
// on worker aborts it. A body longer than maxBytes is refused as soon as
// that is known, without keeping more than maxBytes of it.
PageFetchResult FetchPage(const std::u16string& url, WorkerThread* worker, _dword maxBytes);

}  // namespace Orvex
