#pragma once

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/StringPtr.h"
#include "engine/platform/ProgressCell.h"
#include "engine/platform/WebConnection.h"
#include "engine/platform/WebRequest.h"

namespace Orvex {

class WorkerThread;

// What a synchronous download's last attempt was answered: the HTTP status
// (0: none), the size a 416 answer named ("bytes */size", -1: none) and
// whether the server ignored the range asked for.
struct WebAnswer {
  _long mStatus = 0;
  _long mUnsatisfiedSize = -1;
  _bool mRangeIgnored = _false;
};

// Downloads one URL into target (emptied first). The progress cell, if
// any, is set to 0.0 first and reads exactly 1.0 once the download has
// succeeded and target is complete.
//
// timeout kWebAsynchronous: the download runs on a worker of its own, which
// is returned; it retries every second until an attempt succeeds or the
// worker is stopped. The caller polls the cell, then stops and deletes the
// worker, and must not touch target before the cell reads 1.0 or the
// worker is stopped. Null when no thread can be made (nothing is
// downloaded).
// Any other timeout: one attempt in the calling thread (kWebNoTimeout: no
// transfer time-out); the result is null and the cell tells the outcome.
//
// rangeBegin/rangeEnd select bytes [begin, end) of the resource (end -1:
// to its end). The cookie is sent to the URL's own host only. A body longer
// than maxBytes (0: no limit) fails, and is not tried again. A synchronous
// download fills `answer`, if any.
WorkerThread* DownloadToBuffer(StringPtr url, NamedByteBuffer* target, _dword timeout,
                               _long rangeBegin, _long rangeEnd, WebConnection connection,
                               StringPtr cookie, ProgressCell* progress, _dword maxBytes = 0,
                               WebAnswer* answer = _null);

// As DownloadToBuffer, handing each block of the body to callback instead.
WorkerThread* DownloadToCallback(StringPtr url, WebDataCallback callback, void* user1, void* user2,
                                 _dword timeout, ProgressCell* progress, _long rangeBegin,
                                 _long rangeEnd, WebConnection connection, StringPtr cookie,
                                 WebAnswer* answer = _null);

}  // namespace Orvex
