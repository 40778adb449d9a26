#include "engine/platform/WebTransfer.h"

#include "engine/platform/WebConnectionState.h"
#include "engine/platform/WorkerThread.h"

namespace Orvex {
namespace {

// How long one wait for network activity may last before the stop request
// is looked at again.
constexpr int kStopCheckMs = 20;

}  // namespace

CURLcode RunTransfer(CURL* handle, ConnectionState& state, WorkerThread* worker, _bool* aborted) {
  *aborted = _false;
  if (state.mMulti == _null) {
    state.mMulti = curl_multi_init();
    if (state.mMulti == _null) return CURLE_OUT_OF_MEMORY;
  }
  if (curl_multi_add_handle(state.mMulti, handle) != CURLM_OK) return CURLE_FAILED_INIT;

  CURLcode result = CURLE_OK;
  _bool done = _false;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(state.mMulti, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(state.mMulti, &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
        result = message->data.result;
        done = _true;
      }
    }
    if (done || running == 0) break;
    if (worker != _null && worker->IsStopping()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (curl_multi_poll(state.mMulti, _null, 0, kStopCheckMs, _null) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
  }
  // Removing an unfinished transfer drops it and closes its socket.
  curl_multi_remove_handle(state.mMulti, handle);
  if (result == CURLE_ABORTED_BY_CALLBACK && worker != _null && worker->IsStopping()) {
    *aborted = _true;
  }
  return result;
}

}  // namespace Orvex
