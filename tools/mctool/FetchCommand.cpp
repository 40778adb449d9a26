#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/ProgressCell.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WorkerThread.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolText.h"
#include "tools/mctool/ToolTrust.h"

namespace Orvex {

namespace {

// Attempts of one fetch: a cut or stalled transfer is resumed, an HTTP
// error or a refused certificate is final.
constexpr int kFetchAttempts = 5;
constexpr _dword kRetryPauseMs = 1000;
constexpr int kProgressPollMs = 100;

struct FetchJob {
  WebRequest mRequest;
  ToolOutputFile mFile;
  ProgressCell mProgress;
  _long mBegin = 0;         // the first byte asked for
  _long mWritten = 0;       // bytes in the file, from mBegin on
  _long mAttemptStart = 0;  // mWritten when the current attempt began
  bool mWriteFailed = false;
  std::mutex mLock;
  std::condition_variable mDoneSignal;
  bool mDone = false;
  bool mSucceeded = false;
  int mAttempts = 0;
};

// Each block goes straight to the output file: memory stays flat whatever
// the size. Blocks of an attempt arrive in order from its first byte.
void WriteBlock(const void* data, _dword bytes, _dword delivered, void* user1, void*) {
  FetchJob& job = *static_cast<FetchJob*>(user1);
  if (job.mWriteFailed || job.mAttemptStart + _long(delivered) != job.mWritten) return;
  if (!job.mFile.Write(data, bytes)) {
    job.mWriteFailed = true;
    return;
  }
  job.mWritten += _long(bytes);
}

// Runs on the fetch's worker, once. A failed attempt resumes after the
// bytes already written.
_bool FetchTask(WorkerThread* worker, void* user, _dword) {
  FetchJob& job = *static_cast<FetchJob*>(user);
  WebRequest& request = job.mRequest;
  request.mWorker = worker;
  while (!worker->IsStopping() && job.mAttempts < kFetchAttempts && !job.mWriteFailed) {
    ++job.mAttempts;
    job.mAttemptStart = job.mWritten;
    request.mRangeBegin = job.mBegin + job.mWritten;
    if (request.mRangeEnd != -1 && request.mRangeBegin >= request.mRangeEnd) {
      job.mSucceeded = true;
      break;
    }
    if (PerformRequest(&request)) {
      job.mSucceeded = !job.mWriteFailed;
      break;
    }
    if (request.mRefusal != WebRefusal::kNone) break;
    const _long status = request.mStatus;
    if (status != 0 && (status < 200 || status > 299)) break;
    if (!worker->Sleep(kRetryPauseMs)) break;
  }
  {
    std::lock_guard<std::mutex> hold(job.mLock);
    job.mDone = true;
  }
  job.mDoneSignal.notify_all();
  return _false;
}

// "BEGIN-END" (END inclusive, as in HTTP) or "BEGIN-" to [begin, end).
bool ParseRange(const std::string& text, _long& begin, _long& end) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos || dash == 0) return false;
  char* stop = nullptr;
  const long long first = std::strtoll(text.c_str(), &stop, 10);
  if (stop != text.c_str() + dash || first < 0 || first >= 0x7FFFFFFF) return false;
  begin = static_cast<_long>(first);
  if (dash + 1 == text.size()) {
    end = -1;
    return true;
  }
  const long long last = std::strtoll(text.c_str() + dash + 1, &stop, 10);
  if (*stop != 0 || last < first || last >= 0x7FFFFFFE) return false;
  end = static_cast<_long>(last + 1);
  return true;
}

bool ParseTimeout(const std::string& text, _dword& timeout) {
  char* stop = nullptr;
  const long long value = std::strtoll(text.c_str(), &stop, 10);
  if (text.empty() || *stop != 0 || value <= 0 || value >= 0xFFFFFFFFLL) return false;
  timeout = static_cast<_dword>(value);
  return true;
}

void ShowProgress(float progress, bool final) {
  if (progress < 0.0f) progress = 0.0f;  // refused
  std::fprintf(stderr, "\rmctool: fetch %5.1f%%%s", progress * 100.0f, final ? "\n" : "");
  std::fflush(stderr);
}

}  // namespace

// mctool fetch URL OUT [--range BEGIN-END] [--cookie TEXT] [--timeout MS]
// [--cacert FILE]:
// downloads URL through the engine's web download service on a worker of
// its own, streaming the body into a temporary file next to OUT, shows the
// progress on standard error and puts OUT in place only when the whole
// download succeeded.
int RunFetchCommand(const ToolArguments& arguments) {
  const ToolCommand& self = *FindToolCommand(u"fetch");
  if (arguments.size() < 2) return ToolUsageError(self);
  auto job = std::make_unique<FetchJob>();
  WebRequest& request = job->mRequest;
  request.mUrl = arguments[0].c_str();
  const std::u16string& outPath = arguments[1];
  for (size_t i = 2; i < arguments.size(); i += 2) {
    if (i + 1 >= arguments.size()) return ToolUsageError(self);
    const std::u16string& option = arguments[i];
    const std::string value = ToolUtf8(arguments[i + 1]);
    if (option == u"--range") {
      if (!ParseRange(value, request.mRangeBegin, request.mRangeEnd)) {
        ToolError(kToolUsage, "bad range '" + value + "' (BEGIN-END, END inclusive, or BEGIN-)");
        return ToolUsageError(self);
      }
    } else if (option == u"--cacert") {
      if (!TrustCaFile(arguments[i + 1])) return kToolFailed;
    } else if (option == u"--cookie") {
      request.mCookie = arguments[i + 1].c_str();
    } else if (option == u"--timeout") {
      if (!ParseTimeout(value, request.mTimeout)) {
        ToolError(kToolUsage, "bad time-out '" + value + "' (milliseconds above 0)");
        return ToolUsageError(self);
      }
    } else {
      return ToolUsageError(self);
    }
  }
  std::string error;
  if (!job->mFile.Open(outPath, error)) return ToolError(kToolFailed, error);
  job->mBegin = request.mRangeBegin;
  request.mCallback = WriteBlock;
  request.mUser1 = job.get();
  request.mProgress = &job->mProgress;

  WorkerThread* worker = WorkerThread::StartTaskThread(FetchTask, job.get());
  if (worker == nullptr) return ToolError(kToolFailed, "cannot start the download thread");
  float shown = -1.0f;
  for (;;) {
    const float progress = job->mProgress.Load();
    if (progress != shown) {
      ShowProgress(progress, false);
      shown = progress;
    }
    // Ends as soon as the download does; the progress is shown between.
    std::unique_lock<std::mutex> hold(job->mLock);
    if (job->mDoneSignal.wait_for(hold, std::chrono::milliseconds(kProgressPollMs), [&] { return job->mDone; })) {
      break;
    }
  }
  worker->Stop();
  delete worker;
  ShowProgress(job->mSucceeded ? 1.0f : job->mProgress.Load(), true);

  const std::string url = ToolUtf8(arguments[0]);
  if (job->mWriteFailed) return ToolError(kToolFailed, "cannot write '" + ToolUtf8(outPath) + "'");
  if (!job->mSucceeded) {
    if (request.mRefusal != WebRefusal::kNone) {
      return ToolError(kToolFailed, "fetching '" + url + "' refused: " + WebRefusalAscii(request.mRefusal) + "; '" +
                                        ToolUtf8(outPath) + "' not written");
    }
    const _long status = request.mStatus;
    if (status != 0 && (status < 200 || status > 299)) {
      return ToolError(kToolFailed, "fetching '" + url + "' failed: HTTP status " + std::to_string(status) +
                                        "; '" + ToolUtf8(outPath) + "' not written");
    }
    return ToolError(kToolFailed, "fetching '" + url + "' failed after " + std::to_string(job->mAttempts) +
                                      " attempt(s); '" + ToolUtf8(outPath) + "' not written");
  }
  if (!job->mFile.Commit(error)) {
    return ToolError(kToolFailed, error.empty() ? "cannot write '" + ToolUtf8(outPath) + "'" : error);
  }
  std::fprintf(stderr, "mctool: fetched %llu bytes into '%s'\n", static_cast<unsigned long long>(job->mWritten),
               ToolUtf8(outPath).c_str());
  return kToolOk;
}

}  // namespace Orvex
