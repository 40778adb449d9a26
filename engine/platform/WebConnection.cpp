#include "engine/platform/WebConnection.h"

#include <mutex>
#include <new>

#include "engine/common/StringEncoding.h"
#include "engine/platform/WebConnectionState.h"

namespace Orvex {
namespace {

void InitializeCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

}  // namespace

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
  // Large reads: under Wine every socket read is costly (16 KiB reads
  // make a loopback download ten times slower than 1 MiB reads). Larger
  // buffers do not pay: a 10 MiB buffer made one 256 MiB download about a
  // third faster under Wine, but 64 KiB range requests five times slower,
  // presumably because each read costs in proportion to the buffer, not
  // to the data (not verified).
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 1024L * 1024L);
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
  _chara line[1024];
  StringEncoding::WideToUtf8(line, sizeof(line), text.Str());
  curl_slist* list = curl_slist_append(state->mHeaders, line);
  if (list == _null) return;
  state->mHeaders = list;
  // A list already handed to the handle is handed again with the new line.
  state->mHeadersApplied = _false;
}

}  // namespace Orvex
