#pragma once

#include <curl/curl.h>

#include "engine/common/String.h"
#include "engine/common/Types.h"

namespace Orvex {

class WorkerThread;

// What a connection remembers besides its libcurl handle. Attached to the
// easy handle as its private pointer.
class ConnectionState {
 public:
  static constexpr _dword kMaxRedirects = 8;

  ConnectionState();
  ~ConnectionState();
  ConnectionState(const ConnectionState&) = delete;
  ConnectionState& operator=(const ConnectionState&) = delete;

  static ConnectionState* Of(CURL* handle);

  // The last target recorded for url, or null.
  const String* LastRedirect(StringPtr url) const;
  // Records target for url; false (nothing recorded) once url already has
  // kMaxRedirects targets.
  _bool RecordRedirect(StringPtr url, StringPtr target);

  curl_slist* mHeaders;
  _bool mHeadersApplied;
  WorkerThread* mAbortWorker;
  // The transfers run through this multi handle so that a stop request is
  // seen while a transfer waits for data; it also keeps the connection
  // cache, so a kept-alive socket serves the next request.
  CURLM* mMulti;

 private:
  struct RedirectEntry;
  RedirectEntry* mFirst;
  RedirectEntry* mLast;
};

}  // namespace Orvex
