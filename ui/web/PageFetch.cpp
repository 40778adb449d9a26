/*
 * Makes one blocking request on a connection created for it and copies status, final address and
 * body into a result that stands on its own. The buffer and the connection are gone when it
 * returns.
 */
#include "ui/web/PageFetch.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/platform/WebConnection.h"
#include "engine/platform/WebConnectionState.h"
#include "engine/platform/WebRequest.h"

namespace Orvex {

namespace {
constexpr _dword kFetchTimeout = 15000;
}  // namespace

PageFetchResult FetchPage(const std::u16string& url, WorkerThread* worker) {
  PageFetchResult result;
  result.mAddress = url;
  // A connection of its own: its redirect table tells where the page ended up.
  WebConnection connection = CreateConnection();
  // The result then says failed, with status 0 and the address as asked.
  if (connection == _null) return result;
  NamedByteBuffer buffer;
  {
    // The block ends the request, which points at the buffer and the connection, before the
    // connection is released.
    WebRequest request;
    request.mUrl = String(url.c_str());
    request.mTarget = &buffer;
    request.mWorker = worker;
    request.mTimeout = kFetchTimeout;
    request.mConnection = connection;
    result.mOk = PerformRequest(&request);
    result.mStatus = request.mStatus;
    // The table is looked up under the requested address and must be read while the connection
    // exists; no entry leaves the address as asked.
    const String* redirected = ConnectionState::Of(static_cast<CURL*>(connection))->LastRedirect(request.mUrl);
    if (redirected != _null) result.mAddress = redirected->Str();
  }
  // A failed request may carry a status, but its body is not passed on.
  if (result.mOk && buffer.Size() > 0) {
    result.mBytes.assign(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
  }
  ReleaseConnection(connection);
  return result;
}

}  // namespace Orvex
