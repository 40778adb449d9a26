#include "engine/platform/WebRequest.h"

#include "engine/platform/HeaderText.h"

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/ServerCertificate.h"
#include "engine/platform/WebAddress.h"
#include "engine/platform/WebConnectionState.h"
#include "engine/platform/WebTransfer.h"
#include "engine/platform/WorkerThread.h"

namespace Orvex {
namespace {

// URLs, cookies, range texts and header lines are cut to what fits here.
constexpr _dword kTextBytes = 1024;
constexpr _float kRunningMax = 0.9999f;
constexpr _long kPartialContent = 206;
// Larger sizes in a Content-Range are no size of ours.
constexpr long long kMaxRangeSize = 0xFFFFFFFFLL;
// libcurl's receive buffer for a whole body and for a range.
constexpr long kWholeBodyReads = 4L << 20;
constexpr long kRangeReads = 1L << 20;
constexpr long kTlsReads = 512L << 10;

_bool IsSuccess(long status) { return status >= 200 && status <= 299; }

_bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What the callbacks of one attempt share.
struct Attempt {
  WebRequest* mRequest;
  CURL* mHandle;
  WorkerThread* mWorker;
  long mStatus;          // read when the first body block arrives
  _bool mRangeAsked;     // a Range header went out
  _bool mRangeIgnored;   // ... and the answer was the whole resource
  _bool mRestart;        // ... which is what the request wants: start over
  _bool mOutOfMemory;
  _bool mTooLarge;       // the body passed the request's limit
  char mError[CURL_ERROR_SIZE];  // libcurl's reason for a failed transfer
  CertificateCheck mCertificate;
  _bool mTls;  // the address of this attempt is https
};

long ResponseStatus(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

// The body of a 2xx answer is data. Bodies of errors and redirects are
// dropped here, so they never reach the target or the data callback.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Attempt& attempt = *static_cast<Attempt*>(user);
  WebRequest& request = *attempt.mRequest;
  size_t bytes = size * count;
  if (attempt.mStatus == 0) {
    attempt.mStatus = ResponseStatus(attempt.mHandle);
    if (attempt.mRangeAsked && attempt.mStatus == 200) {
      // A server that ignores the Range header of a resume sends the whole
      // resource: good as a new start when the whole resource is wanted.
      if (request.mRangeBegin == 0 && request.mRangeEnd == -1) {
        attempt.mRestart = _true;
      } else {
        attempt.mRangeIgnored = _true;
      }
    }
    curl_off_t length = -1;
    curl_easy_getinfo(attempt.mHandle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (request.mTarget != _null && IsSuccess(attempt.mStatus) && length > 0 &&
        length <= static_cast<curl_off_t>(WebPendingData::kMaxBytes)) {
      request.mPending.Reserve(static_cast<_dword>(length));
    }
  }
  if (!IsSuccess(attempt.mStatus) || attempt.mRangeIgnored) return bytes;
  if (request.mMaxBytes != 0) {
    const _qword before = request.mTarget != _null ? _qword(attempt.mRestart ? 0 : _dword(request.mReceived)) +
                                                         request.mPending.Size()
                                                   : _qword(request.mDelivered);
    if (before + bytes > request.mMaxBytes) {
      attempt.mTooLarge = _true;
      return 0;
    }
  }
  if (request.mTarget != _null) {
    // Offsets are signed 32-bit: what is kept and what arrives must fit.
    _dword kept = attempt.mRestart ? 0 : static_cast<_dword>(request.mReceived);
    if (bytes > WebPendingData::kMaxBytes - kept - request.mPending.Size() ||
        !request.mPending.Add(data, static_cast<_dword>(bytes))) {
      attempt.mOutOfMemory = _true;
      return 0;
    }
  } else if (request.mCallback != _null) {
    request.mCallback(data, static_cast<_dword>(bytes), request.mDelivered, request.mUser1,
                      request.mUser2);
    request.mDelivered += static_cast<_dword>(bytes);
  }
  return bytes;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  Attempt& attempt = *static_cast<Attempt*>(user);
  WebRequest& request = *attempt.mRequest;
  if (total > 0 && request.mProgress != _null && IsSuccess(ResponseStatus(attempt.mHandle)) &&
      !attempt.mRangeIgnored) {
    double received = attempt.mRestart ? 0.0 : static_cast<_dword>(request.mReceived);
    double progress = (received + static_cast<double>(now)) / (static_cast<double>(total) + received);
    request.mProgress->Exchange(progress < kRunningMax ? static_cast<_float>(progress) : kRunningMax);
  }
  if (attempt.mWorker != _null && attempt.mWorker->IsStopping()) return 42;
  return 0;
}

// "ip:port", or "NA" when libcurl has no address.
void AddressText(_char* out, _dword size, const char* ip, long port) {
  if (ip == _null || ip[0] == 0) {
    StringFormatter::FormatBuffer(out, size, u"NA");
    return;
  }
  _char address[64];
  StringEncoding::Utf8ToWide(address, 64, ip);
  StringFormatter::FormatBuffer(out, size, u"%ls:%d", address, static_cast<int>(port));
}

void LogFinish(CURL* handle, long status) {
  char* localIp = _null;
  char* remoteIp = _null;
  long localPort = 0;
  long remotePort = 0;
  curl_easy_getinfo(handle, CURLINFO_LOCAL_IP, &localIp);
  curl_easy_getinfo(handle, CURLINFO_LOCAL_PORT, &localPort);
  curl_easy_getinfo(handle, CURLINFO_PRIMARY_IP, &remoteIp);
  curl_easy_getinfo(handle, CURLINFO_PRIMARY_PORT, &remotePort);
  _char local[80];
  _char remote[80];
  AddressText(local, 80, localIp, localPort);
  AddressText(remote, 80, remoteIp, remotePort);
  PrintTrace(u"[WS] Web download finish : %ls <-> %ls (%d)", local, remote, static_cast<int>(status));
}

// Why an attempt failed: libcurl's reason or the HTTP status.
void LogFailure(const WebRequest& request, CURLcode result, long status, const Attempt& attempt) {
  if (result == CURLE_OK) {
    if (IsSuccess(status)) return;  // reported where it was found
    PrintTrace(u"[WS] Web download failed : %ls (HTTP status %d)", request.mUrl.Str(), static_cast<int>(status));
    return;
  }
  _char reason[CURL_ERROR_SIZE];
  StringEncoding::Utf8ToWide(reason, CURL_ERROR_SIZE,
                             attempt.mError[0] != 0 ? attempt.mError : curl_easy_strerror(result));
  PrintTrace(u"[WS] Web download failed : %ls (%ls)", request.mUrl.Str(), reason);
}

// A refused certificate: its reason, the address used and what the check
// found; the attempt ends without being tried again.
void LogRefusal(const WebRequest& request, const _char* url, const Attempt& attempt) {
  _char detail[CURL_ERROR_SIZE];
  // The check's own finding first; libcurl's text where libcurl checked.
  StringEncoding::Utf8ToWide(detail, CURL_ERROR_SIZE,
                             attempt.mCertificate.mDetail[0] != 0 ? attempt.mCertificate.mDetail : attempt.mError);
  PrintTraceAndError(u"[WS] Web download refused, %ls : %ls (%ls)", WebRefusalText(request.mRefusal), url, detail);
}

// Records a redirect of the request's own URL. An accepted redirect starts
// the request over at its target: the pending data and the target buffer
// are emptied and the resume offset goes back to 0.
_bool AcceptRedirect(WebRequest& request, CURL* handle, ConnectionState& state, const _chara* used) {
  char* location = _null;
  curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
  if (location == _null || location[0] == 0) {
    PrintTraceAndError(u"[WS] Web download redirect without a target : %ls", request.mUrl.Str());
    return _false;
  }
  _char target[kTextBytes];
  StringEncoding::Utf8ToWide(target, kTextBytes, location);
  if (!IsWebAddress(location)) {
    PrintTraceAndError(u"[WS] Web download redirect refused, not a web address : %ls", target);
    return _false;
  }
  if (LeavesHttps(used, location)) {
    request.mRefusal = WebRefusal::kDowngrade;
    PrintTraceAndError(u"[WS] Web download refused, %ls : %ls -> %ls", WebRefusalText(request.mRefusal),
                       request.mUrl.Str(), target);
    return _false;
  }
  if (!state.RecordRedirect(request.mUrl, target)) {
    PrintTraceAndError(u"[WS] Web download redirect refused, too many for : %ls", request.mUrl.Str());
    return _false;
  }
  request.mPending.Clear();
  if (request.mTarget != _null) request.mTarget->Release();
  request.mReceived = 0;
  return _true;
}

// Sets the range of this attempt; false for a range that cannot be asked.
// *complete tells that the wanted range is already in the target buffer.
_bool ApplyRange(WebRequest& request, CURL* handle, Attempt& attempt, _bool* complete) {
  *complete = _false;
  _long begin = request.mRangeBegin + request.mReceived;
  _long end = request.mRangeEnd;
  request.mDelivered = 0;
  // A reused connection keeps what the previous request set.
  curl_easy_setopt(handle, CURLOPT_RANGE, static_cast<char*>(_null));
  if (request.mRangeBegin < 0 || request.mReceived < 0 || (end != -1 && end < request.mRangeBegin)) {
    PrintTraceAndError(u"[WS] Web download bad range : %d-%d", request.mRangeBegin, end);
    return _false;
  }
  if (end != -1 && end <= begin) {
    if (request.mReceived > 0) {
      *complete = _true;
      return _true;
    }
    PrintTraceAndError(u"[WS] Web download bad range : %d-%d", request.mRangeBegin, end);
    return _false;
  }
  // Large reads: under Wine every socket read is a round trip through the
  // Wine server (16 KiB reads made a loopback download ten times slower
  // than 1 MiB reads, 4 MiB reads are faster again). A range is read into
  // 1 MiB: the resource downloader's ranges are 64 KiB to 1 MiB.
  // Over TLS 512 KiB: libcurl's Schannel layer moves what follows each
  // 16 KiB record to the front of its buffer, which costs more than larger
  // reads save (measured: 1 MiB reads 18% slower under Wine 10 in WoW64
  // mode, the same under Wine 8, whose time goes to its TLS library).
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE,
                   attempt.mTls ? kTlsReads : end == -1 ? kWholeBodyReads : kRangeReads);
  // An open range ("b-") rather than libcurl's resume option: that one
  // fails any answer without the range, a redirect of the resumed URL too.
  if (begin != 0 || end != -1) {
    char range[32];
    if (end == -1) {
      std::snprintf(range, sizeof(range), "%d-", static_cast<int>(begin));
    } else {
      std::snprintf(range, sizeof(range), "%d-%d", static_cast<int>(begin), static_cast<int>(end - 1));
    }
    curl_easy_setopt(handle, CURLOPT_RANGE, range);
    attempt.mRangeAsked = _true;
  }
  return _true;
}

// The size named by a "Content-Range: bytes */size" answer, -1 without one.
long long UnsatisfiedRangeSize(CURL* handle) {
  struct curl_header* header = _null;
  if (curl_easy_header(handle, "Content-Range", 0, CURLH_HEADER, -1, &header) != CURLHE_OK ||
      header->amount != 1 || std::strncmp(header->value, "bytes */", 8) != 0) {
    return -1;
  }
  const char* digits = header->value + 8;
  long long size = 0;
  for (const char* c = digits; *c != 0; ++c) {
    if (*c < '0' || *c > '9' || size > kMaxRangeSize) return -1;
    size = size * 10 + (*c - '0');
  }
  return *digits != 0 ? size : -1;
}

// A 416 answer to an open range ("b-") that names b as the size of the
// resource: every byte was already here, the resume is complete.
_bool ResumeIsComplete(const WebRequest& request, long status, const Attempt& attempt) {
  if (status != 416 || !attempt.mRangeAsked || request.mRangeEnd != -1) return _false;
  return UnsatisfiedRangeSize(attempt.mHandle) ==
         static_cast<long long>(request.mRangeBegin) + request.mReceived;
}

_bool RunAttempt(WebRequest& request);

// After the transfer: the data of the attempt goes to the target buffer,
// the progress cell learns the outcome.
_bool FinishAttempt(WebRequest& request, CURLcode result, long status, const Attempt& attempt) {
  _bool complete = result == CURLE_OK && ResumeIsComplete(request, status, attempt);
  _bool success = result == CURLE_OK && (IsSuccess(status) || complete) && !attempt.mRangeIgnored;
  // A finished download reads as a 2xx status, a complete resume as 206.
  request.mStatus = complete ? kPartialContent : static_cast<_long>(status);
  request.mUnsatisfiedSize =
      result == CURLE_OK && status == 416 ? static_cast<_long>(UnsatisfiedRangeSize(attempt.mHandle)) : -1;
  request.mRangeIgnored = attempt.mRangeIgnored;
  if (attempt.mRangeIgnored) {
    PrintTraceAndError(u"[WS] Web download got the whole resource instead of a range : %ls",
                       request.mUrl.Str());
  }
  if (attempt.mOutOfMemory) {
    PrintTraceAndError(u"[WS] Web download has no room for the data of : %ls", request.mUrl.Str());
  }
  request.mTooLarge = attempt.mTooLarge || (request.mMaxBytes != 0 && result == CURLE_FILESIZE_EXCEEDED);
  if (request.mTooLarge) {
    PrintTraceAndError(u"[WS] Web download larger than %u bytes : %ls", request.mMaxBytes, request.mUrl.Str());
    // No part of such a body is kept, nor resumed from.
    request.mPending.Clear();
    if (request.mTarget != _null) request.mTarget->Release();
  }
  if (request.mTarget != _null) {
    if (attempt.mRestart && request.mPending.Size() != 0) request.mTarget->Release();
    if (!request.mPending.MoveTo(*request.mTarget)) {
      request.mPending.Clear();
      success = _false;
    }
    request.mReceived = static_cast<_long>(request.mTarget->Size());
  } else {
    request.mPending.Clear();
  }
  if (request.mRefusal != WebRefusal::kNone) {
    success = _false;
    if (request.mProgress != _null) request.mProgress->Exchange(kWebRefused);
  } else if (result == CURLE_OK && request.mProgress != _null) {
    request.mProgress->Exchange(success ? 1.0f : 0.0f);
  }
  return success;
}

_bool RunAttempt(WebRequest& request) {
  CURL* handle = request.mConnection;
  _bool created = _false;
  if (handle == _null) {
    handle = CreateConnection();
    if (handle == _null) {
      PrintTraceAndError(u"[WS] Web download has no connection for : %ls", request.mUrl.Str());
      return _false;
    }
    created = _true;
  }
  ConnectionState& state = *ConnectionState::Of(handle);
  if (state.mHeaders != _null && !state.mHeadersApplied) {
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, state.mHeaders);
    state.mHeadersApplied = _true;
  }
  const String* redirected = state.LastRedirect(request.mUrl);
  const _char* url = redirected != _null ? redirected->Str() : request.mUrl.Str();

  Attempt attempt = {&request, handle, request.mWorker, 0, _false, _false, _false, _false, _false, "", {}, _false};
  if (attempt.mWorker == _null) attempt.mWorker = state.mAbortWorker;

  _chara urlText[kTextBytes];
  StringEncoding::WideToUtf8(urlText, kTextBytes, url);
  curl_easy_setopt(handle, CURLOPT_URL, urlText);
  _chara cookie[kTextBytes] = "";
  if (!request.mCookie.IsEmpty() && !IsHeaderSafe(request.mCookie)) {
    PrintTraceAndError(u"[WS] Cookie not sent, it holds a control character : %ls", request.mUrl.Str());
  } else if (!request.mCookie.IsEmpty()) {
    _chara origin[kTextBytes];
    StringEncoding::WideToUtf8(origin, kTextBytes, request.mUrl.Str());
    if (CookieMayGo(origin, urlText)) StringEncoding::WideToUtf8(cookie, kTextBytes, request.mCookie.Str());
  }
  curl_easy_setopt(handle, CURLOPT_COOKIE, cookie[0] != 0 ? cookie : _null);

  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, attempt.mError);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &attempt);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 10L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  if (request.mProgress == _null && attempt.mWorker == _null) {
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, static_cast<curl_xferinfo_callback>(_null));
  } else {
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &attempt);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
  }
  long timeout = 0;
  if (request.mTimeout != kWebAsynchronous && request.mTimeout != kWebNoTimeout) {
    timeout = static_cast<long>(request.mTimeout / 1000);
    if (timeout < 1) timeout = 1;
  }
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout);
  // A Content-Length over the limit fails before any body is read.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.mMaxBytes));
  request.mTooLarge = _false;

  PrepareCertificateCheck(handle, attempt.mCertificate);
  attempt.mTls = curl_strnequal(urlText, "https:", 6) != 0;
  request.mRefusal = WebRefusal::kNone;

  _bool complete = _false;
  _bool rangeOk = ApplyRange(request, handle, attempt, &complete);
  _bool success = _false;
  if (!rangeOk || complete) {
    success = complete;
    if (complete && request.mProgress != _null) request.mProgress->Exchange(1.0f);
  } else {
    _bool aborted = _false;
    CURLcode result = RunTransfer(handle, state, attempt.mWorker, &aborted);
    long status = ResponseStatus(handle);
    if (aborted) {
      PrintTrace(u"[WS] Web download aborted at thread 0x%p",
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(attempt.mWorker->ThreadId())));
    }
    if (result != CURLE_OK) {
      request.mRefusal = CertificateRefusal(handle, result, attempt.mError, attempt.mCertificate);
      if (request.mRefusal != WebRefusal::kNone) LogRefusal(request, url, attempt);
    }
    if (result == CURLE_OK && IsRedirect(status) && AcceptRedirect(request, handle, state, urlText)) {
      if (created) {
        // The repeated attempt needs this connection: it holds the table.
        request.mConnection = handle;
        request.mOwnsConnection = _true;
      }
      return RunAttempt(request);
    }
    success = FinishAttempt(request, result, status, attempt);
    if (!success && !aborted && request.mRefusal == WebRefusal::kNone) LogFailure(request, result, status, attempt);
    if (created || request.mOwnsConnection) LogFinish(handle, status);
  }
  // The callbacks' data lives on this stack frame.
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, static_cast<char*>(_null));
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, static_cast<void*>(_null));
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, static_cast<void*>(_null));
  curl_easy_setopt(handle, CURLOPT_PREREQDATA, static_cast<void*>(_null));
  curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, static_cast<curl_prereq_callback>(_null));
  if (created) ReleaseConnection(handle);
  return success;
}

}  // namespace

WebRequest::WebRequest()
    : mTarget(_null), mCallback(_null), mUser1(_null), mUser2(_null), mWorker(_null),
      mTimeout(kWebNoTimeout), mProgress(_null), mReceived(0), mDelivered(0), mRangeBegin(0),
      mRangeEnd(-1), mConnection(_null), mMaxBytes(0), mTooLarge(_false), mOwnsConnection(_false), mStatus(0),
      mUnsatisfiedSize(-1), mRangeIgnored(_false), mRefusal(WebRefusal::kNone) {}

WebRequest::~WebRequest() { FreeRequest(this); }

_bool PerformRequest(WebRequest* request) {
  if (request == _null) return _true;
  return RunAttempt(*request);
}

void FreeRequest(WebRequest* request) {
  if (request == _null) return;
  request->mPending.Clear();
  request->mCookie = u"";
  request->mUrl = u"";
  if (request->mOwnsConnection) {
    ReleaseConnection(request->mConnection);
    request->mConnection = _null;
    request->mOwnsConnection = _false;
  }
}

}  // namespace Orvex
