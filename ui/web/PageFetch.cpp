#include "ui/web/PageFetch.h"

#include <new>

#include "engine/common/String.h"
#include "engine/platform/WebConnection.h"
#include "engine/platform/WebConnectionState.h"
#include "engine/platform/WebRequest.h"

namespace Orvex {

namespace {
constexpr _dword kFetchTimeout = 15000;

struct Body {
  std::string* mBytes;
  _bool mNoMemory;
};

// The body goes straight into the result; a new attempt (after a redirect)
// starts it over.
void OnBody(const void* data, _dword bytes, _dword delivered, void* user, void*) {
  Body& body = *static_cast<Body*>(user);
  if (delivered == 0) {
    body.mBytes->clear();
    body.mNoMemory = _false;
  }
  if (body.mNoMemory) return;
  try {
    body.mBytes->append(static_cast<const char*>(data), bytes);
  } catch (const std::bad_alloc&) {
    body.mNoMemory = _true;
    body.mBytes->clear();
  }
}

}  // namespace

PageFetchResult FetchPage(const std::u16string& url, WorkerThread* worker, _dword maxBytes) {
  PageFetchResult result;
  result.mAddress = url;
  // A connection of its own: its redirect table tells where the page ended up.
  WebConnection connection = CreateConnection();
  if (connection == _null) return result;
  Body body = {&result.mBytes, _false};
  {
    WebRequest request;
    request.mUrl = String(url.c_str());
    request.mCallback = OnBody;
    request.mUser1 = &body;
    request.mWorker = worker;
    request.mTimeout = kFetchTimeout;
    request.mConnection = connection;
    // 0 would mean no limit: a fetch with nothing left gets one byte.
    request.mMaxBytes = maxBytes != 0 ? maxBytes : 1;
    result.mOk = PerformRequest(&request) && !body.mNoMemory;
    result.mTooLarge = request.mTooLarge;
    result.mStatus = request.mStatus;
    const String* redirected = ConnectionState::Of(static_cast<CURL*>(connection))->LastRedirect(request.mUrl);
    if (redirected != _null) result.mAddress = redirected->Str();
  }
  if (!result.mOk) result.mBytes.clear();
  ReleaseConnection(connection);
  return result;
}

}  // namespace Orvex
