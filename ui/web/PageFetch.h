#pragma once

#include <string>

#include "engine/common/Types.h"

namespace Orvex {

class WorkerThread;

// One page or frame fetched through the web download service.
struct PageFetchResult {
  _bool mOk = _false;
  _long mStatus = 0;         // HTTP status of the last answer, 0 without one
  std::u16string mAddress;   // where the page came from, after redirects
  std::string mBytes;
};

// Fetches url in the calling thread (redirects followed); a stop request
// on worker aborts it.
PageFetchResult FetchPage(const std::u16string& url, WorkerThread* worker);

}  // namespace Orvex
