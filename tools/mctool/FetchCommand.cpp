#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/ProgressCell.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WorkerThread.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

namespace {

// Attempts of one fetch: a cut or stalled transfer is resumed, an HTTP
// error is final.
constexpr int kFetchAttempts = 5;
constexpr _dword kRetryPauseMs = 1000;
constexpr int kProgressPollMs = 100;

struct FetchJob {
  WebRequest mRequest;
  NamedByteBuffer mBuffer;
  ProgressCell mProgress;
  std::atomic<bool> mDone{false};
  bool mSucceeded = false;
  int mAttempts = 0;
};

// Runs on the fetch's worker, once.
_bool FetchTask(WorkerThread* worker, void* user, _dword) {
  FetchJob& job = *static_cast<FetchJob*>(user);
  job.mRequest.mWorker = worker;
  while (!worker->IsStopping() && job.mAttempts < kFetchAttempts) {
    ++job.mAttempts;
    if (PerformRequest(&job.mRequest)) {
      job.mSucceeded = true;
      break;
    }
    const _long status = job.mRequest.mStatus;
    if (status != 0 && (status < 200 || status > 299)) break;
    if (!worker->Sleep(kRetryPauseMs)) break;
  }
  job.mDone = true;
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
  std::fprintf(stderr, "\rmctool: fetch %5.1f%%%s", progress * 100.0f, final ? "\n" : "");
  std::fflush(stderr);
}

}  // namespace

// mctool fetch URL OUT [--range BEGIN-END] [--cookie TEXT] [--timeout MS]:
// downloads URL through the engine's web download service on a worker of
// its own, shows the polled progress on standard error and writes OUT only
// when the whole download succeeded.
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
  request.mTarget = &job->mBuffer;
  request.mProgress = &job->mProgress;

  WorkerThread* worker = WorkerThread::StartTaskThread(FetchTask, job.get());
  if (worker == nullptr) return ToolError(kToolFailed, "cannot start the download thread");
  float shown = -1.0f;
  while (!job->mDone) {
    const float progress = job->mProgress.Load();
    if (progress != shown) {
      ShowProgress(progress, false);
      shown = progress;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kProgressPollMs));
  }
  worker->Stop();
  delete worker;
  ShowProgress(job->mProgress.Load(), true);

  const std::string url = ToolUtf8(arguments[0]);
  if (!job->mSucceeded || !job->mProgress.IsComplete()) {
    const _long status = request.mStatus;
    if (status != 0 && (status < 200 || status > 299)) {
      return ToolError(kToolFailed, "fetching '" + url + "' failed: HTTP status " + std::to_string(status) +
                                        "; '" + ToolUtf8(outPath) + "' not written");
    }
    return ToolError(kToolFailed, "fetching '" + url + "' failed after " + std::to_string(job->mAttempts) +
                                      " attempt(s); '" + ToolUtf8(outPath) + "' not written");
  }
  std::string error;
  ToolOutputFile file;
  if (!file.Open(outPath, error) || !file.Write(job->mBuffer.Data(), job->mBuffer.Size()) ||
      !file.Commit(error)) {
    return ToolError(kToolFailed, error.empty() ? "cannot write '" + ToolUtf8(outPath) + "'" : error);
  }
  std::fprintf(stderr, "mctool: fetched %lu bytes into '%s'\n", static_cast<unsigned long>(job->mBuffer.Size()),
               ToolUtf8(outPath).c_str());
  return kToolOk;
}

}  // namespace Orvex
