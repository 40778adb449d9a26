/*
 * Starts web downloads whose body goes to a buffer or to a callback. Both entry points build a
 * request, add their own destination and hand it to Start, which takes ownership. A timeout other
 * than kWebAsynchronous means one attempt on the caller's thread; otherwise a worker thread
 * repeats attempts and frees the request itself.
 */
#include "engine/platform/WebDownload.h"

#include <new>

#include "engine/common/Print.h"
#include "engine/platform/WorkerThread.h"

namespace Orvex {
namespace {

// The pause does not grow, and the number of attempts has no limit.
constexpr _dword kRetryPauseMs = 1000;

// Runs on the download's own worker: attempts until one succeeds, the body
// is found too long, one is refused or the worker is stopped, then frees
// the request. Runs once.
_bool DownloadTask(WorkerThread* worker, void* user, _dword) {
  WebRequest* request = static_cast<WebRequest*>(user);
  request->mWorker = worker;
  while (!worker->IsStopping()) {
    if (PerformRequest(request) || request->mTooLarge || request->mRefusal != WebRefusal::kNone) break;
    if (!worker->Sleep(kRetryPauseMs)) break;
  }
  delete request;
  return _false;
}

// An end of -1 goes with any begin from 0 up; otherwise 5 to 6 passes and 5 to 5 is refused.
_bool RangeIsValid(StringPtr url, _long begin, _long end) {
  if (begin >= 0 && (end == -1 || end > begin)) return _true;
  PrintTraceAndError(u"[WS] Web download bad range : %d-%d (%ls)", begin, end, url.Str());
  return _false;
}

// Null comes back both after a synchronous attempt, failed or not, and when no thread could start.
// The answer is filled only in the synchronous case.
WorkerThread* Start(WebRequest* request, WebAnswer* answer) {
  if (request->mTimeout != kWebAsynchronous) {
    PerformRequest(request);
    if (answer != _null) {
      answer->mStatus = request->mStatus;
      answer->mUnsatisfiedSize = request->mUnsatisfiedSize;
      answer->mRangeIgnored = request->mRangeIgnored;
    }
    delete request;
    return _null;
  }
  // Once the thread has started, the task may already have freed the request, so only a failed
  // start may still touch it.
  WorkerThread* worker = WorkerThread::StartTaskThread(DownloadTask, request);
  if (worker == _null) {
    PrintTraceAndError(u"[WS] Web download has no thread for : %ls", request->mUrl.Str());
    delete request;
  }
  return worker;
}

WebRequest* NewRequest(StringPtr url, _dword timeout, _long rangeBegin, _long rangeEnd,
                       WebConnection connection, StringPtr cookie, ProgressCell* progress) {
  // Reset before the range check, so a reused cell cannot still show an earlier 1.0 when the
  // request is refused.
  if (progress != _null) progress->Exchange(0.0f);
  if (!RangeIsValid(url, rangeBegin, rangeEnd)) return _null;
  WebRequest* request = new (std::nothrow) WebRequest();
  if (request == _null) return _null;
  request->mUrl = url.Str();
  request->mCookie = cookie.Str();
  request->mTimeout = timeout;
  request->mProgress = progress;
  request->mRangeBegin = rangeBegin;
  request->mRangeEnd = rangeEnd;
  request->mConnection = connection;
  return request;
}

}  // namespace

WorkerThread* DownloadToBuffer(StringPtr url, NamedByteBuffer* target, _dword timeout,
                               _long rangeBegin, _long rangeEnd, WebConnection connection,
                               StringPtr cookie, ProgressCell* progress, _dword maxBytes,
                               WebAnswer* answer) {
  WebRequest* request = NewRequest(url, timeout, rangeBegin, rangeEnd, connection, cookie, progress);
  if (request == _null) return _null;
  request->mTarget = target;
  request->mMaxBytes = maxBytes;
  // Reached only with a valid range and an allocated request; until then the target keeps its old
  // bytes.
  if (target != _null) {
    // Emptied now; its storage serves the new body.
    _dword capacity = 0;
    void* storage = target->Detach(&capacity);
    request->mPending.Recycle(storage, capacity);
  }
  return Start(request, answer);
}

WorkerThread* DownloadToCallback(StringPtr url, WebDataCallback callback, void* user1, void* user2,
                                 _dword timeout, ProgressCell* progress, _long rangeBegin,
                                 _long rangeEnd, WebConnection connection, StringPtr cookie,
                                 WebAnswer* answer) {
  WebRequest* request = NewRequest(url, timeout, rangeBegin, rangeEnd, connection, cookie, progress);
  if (request == _null) return _null;
  // Set before Start, because the worker may use the request at once.
  request->mCallback = callback;
  request->mUser1 = user1;
  request->mUser2 = user2;
  return Start(request, answer);
}

}  // namespace Orvex
