#pragma once

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/common/Types.h"
#include "engine/platform/ProgressCell.h"
#include "engine/platform/WebConnection.h"
#include "engine/platform/WebPendingData.h"
#include "engine/platform/WebRefusal.h"

namespace Orvex {

class WorkerThread;

// Receives the body of a download block by block: (data, bytes, bytes
// delivered before this block in the current attempt, user value 1, user
// value 2).
using WebDataCallback = void (*)(const void* data, _dword bytes, _dword delivered, void* user1,
                                 void* user2);

// Timeouts of a request: asynchronous (on a worker of its own), synchronous
// without a transfer time-out, or any other value: synchronous, with a
// transfer time-out of that many milliseconds (at least one second).
constexpr _dword kWebAsynchronous = 0;
constexpr _dword kWebNoTimeout = 0xFFFFFFFFu;

// One download. The request owns its texts and the data of the current
// attempt; it never owns the target buffer, the progress cell, the worker
// or a connection the caller passed in.
struct WebRequest {
  WebRequest();
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  String mUrl;
  NamedByteBuffer* mTarget;  // memory target, or null
  String mCookie;            // Cookie header, sent only to the URL's own host
  WebDataCallback mCallback;  // used when there is no target buffer
  void* mUser1;
  void* mUser2;
  WorkerThread* mWorker;  // a stop request on it aborts the transfer
  _dword mTimeout;
  ProgressCell* mProgress;
  _long mReceived;    // bytes in the target buffer: the resume offset
  _dword mDelivered;  // bytes passed to the callback in this attempt
  _long mRangeBegin;  // first byte wanted
  _long mRangeEnd;    // one past the last byte wanted, -1: to the end
  WebConnection mConnection;
  WebPendingData mPending;  // this attempt's body, not yet in the target
  // A body longer than this fails the attempt as soon as it is known to be
  // (its Content-Length, or the bytes as they come) and leaves the target
  // empty; 0: no limit.
  _dword mMaxBytes;
  // Set by the service when the last attempt failed for that reason.
  _bool mTooLarge;

  // Set by the service: the connection was made by it (kept across an
  // accepted redirect) and is released with the request.
  _bool mOwnsConnection;
  // The HTTP status of the last finished attempt (0: no answer); 206 for
  // a resume that the server answered 416 because every byte was here.
  _long mStatus;
  // A 416 answer's "Content-Range: bytes */size" of the last attempt (-1:
  // none), and whether the last attempt's answer ignored its range.
  _long mUnsatisfiedSize;
  _bool mRangeIgnored;
  // Why the last attempt was refused (a certificate, a step down to http):
  // such an attempt is never tried again. kNone otherwise.
  WebRefusal mRefusal;
};

// One attempt: true when the body arrived complete with a 2xx status, or
// when an open range ("b-") was answered 416 for a resource of b bytes:
// nothing was left to fetch. A null request counts as success. Redirects
// (301, 302, 303, 307, 308) to http or https addresses are followed through
// the connection's redirect table; any other answer, a refused redirect
// included, fails the attempt. An https server whose certificate is not
// trusted for the URL's host gets no request and sets mRefusal, as does a
// redirect from https to http; the progress cell then reads kWebRefused.
_bool PerformRequest(WebRequest* request);

// Releases what the request owns (texts, pending data, a connection the
// service made for it); the request itself stays usable as an empty one.
void FreeRequest(WebRequest* request);

}  // namespace Orvex
