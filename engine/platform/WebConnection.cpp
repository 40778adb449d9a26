#include "engine/platform/WebConnection.h"

#include "engine/common/Print.h"
#include "engine/platform/HeaderText.h"

#include <new>

#include "engine/common/StringEncoding.h"
#include "engine/platform/WebConnectionState.h"
#include "engine/platform/WebMemory.h"

namespace Orvex {

WebConnection CreateConnection() {
  InitializeCurl();
  CURL* handle = curl_easy_init();
  if (handle == _null) return _null;
  ConnectionState* state = new (std::nothrow) ConnectionState();
  if (state == _null) {
    curl_easy_cleanup(handle);
    return _null;
  }
  // Five seconds: the option counts seconds.
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 5L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "libcurl-agent/1.0");
  // Only web addresses, also for a URL the caller passes in.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  state->mHeaders = curl_slist_append(state->mHeaders, "Accept: */*");
  state->mHeaders = curl_slist_append(state->mHeaders, "Connection: Keep-Alive");
  curl_easy_setopt(handle, CURLOPT_PRIVATE, state);
  return handle;
}

void ReleaseConnection(WebConnection connection) {
  if (connection == _null) return;
  ConnectionState* state = ConnectionState::Of(connection);
  // The handle goes first: its transfers refer to the header list.
  curl_easy_cleanup(connection);
  delete state;
}

void SetAbortWorker(WebConnection connection, WorkerThread* worker) {
  ConnectionState* state = ConnectionState::Of(connection);
  if (state != _null) state->mAbortWorker = worker;
}

void AddHeader(WebConnection connection, StringPtr text) {
  ConnectionState* state = ConnectionState::Of(connection);
  if (state == _null || text.IsEmpty()) return;
  if (!IsHeaderSafe(text)) {
    PrintTraceAndError(u"[WS] Header refused, it holds a control character");
    return;
  }
  _chara line[1024];
  StringEncoding::WideToUtf8(line, sizeof(line), text.Str());
  curl_slist* list = curl_slist_append(state->mHeaders, line);
  if (list == _null) return;
  state->mHeaders = list;
  // A list already handed to the handle is handed again with the new line.
  state->mHeadersApplied = _false;
}

}  // namespace Orvex
