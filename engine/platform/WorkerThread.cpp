#include "engine/platform/WorkerThread.h"

#include <chrono>
#include <new>
#include <system_error>

#include "engine/common/Print.h"
#include "engine/platform/ThreadId.h"

namespace Orvex {

WorkerThread::WorkerThread()
    : mThreadId(0), mInterval(kDefaultInterval), mStarted(_false), mResumed(_false) {}

WorkerThread::~WorkerThread() { Stop(); }

_bool WorkerThread::Start(_long interval, _bool suspended) {
  if (mThread.joinable()) return _false;
  {
    std::lock_guard<std::mutex> hold(mLock);
    mStarted = _false;
    mResumed = !suspended;
  }
  mInterval.store(interval);
  try {
    mThread = std::thread(&WorkerThread::Run, this);
  } catch (const std::system_error&) {
    Stop();
    return _false;
  }
  if (!suspended) {
    std::unique_lock<std::mutex> hold(mLock);
    mSignal.wait(hold, [this] { return mStarted; });
  }
  return _true;
}

void WorkerThread::Resume() {
  {
    std::lock_guard<std::mutex> hold(mLock);
    mResumed = _true;
  }
  mSignal.notify_all();
}

void WorkerThread::Post(WorkerTask task, void* user, _dword value) {
  if (IsStopping() || task == _null) return;
  std::lock_guard<std::mutex> hold(mLock);
  mTasks.Enqueue(TaskEntry{task, user, value});
}

_dword WorkerThread::PendingTasks() {
  std::lock_guard<std::mutex> hold(mLock);
  return mTasks.Count();
}

void WorkerThread::Stop() {
  // A worker that never started has nothing to stop: leaving it marked as
  // stopping would drop every later Post.
  if (!mThread.joinable()) return;
  {
    // The flag is written under the lock so that a sleeper cannot miss it
    // between its check and its wait.
    std::lock_guard<std::mutex> hold(mLock);
    mInterval.store(kStopRequest);
    mResumed = _true;
  }
  mSignal.notify_all();
  if (mThread.get_id() == std::this_thread::get_id()) return;
  mThread.join();
  std::lock_guard<std::mutex> hold(mLock);
  mTasks.Clear();
  mThreadId.store(0);
}

_bool WorkerThread::Sleep(_dword milliseconds) {
  std::unique_lock<std::mutex> hold(mLock);
  return !mSignal.wait_for(hold, std::chrono::milliseconds(milliseconds),
                           [this] { return IsStopping(); });
}

_bool WorkerThread::TakeTask(TaskEntry& entry) {
  std::lock_guard<std::mutex> hold(mLock);
  if (mTasks.IsEmpty()) return _false;
  entry = mTasks.Front();
  mTasks.Dequeue();
  return _true;
}

_bool WorkerThread::RunTask(const TaskEntry& entry) {
  // A task that runs out of memory ends alone: the program goes on.
  try {
    return entry.mTask(this, entry.mUser, entry.mValue);
  } catch (const std::bad_alloc&) {
    PrintTraceAndError(u"[KL] Worker task at thread 0x%x ended: out of memory", mThreadId.load());
    return _false;
  }
}

void WorkerThread::Run() {
  mThreadId.store(CurrentThreadId());
  {
    std::unique_lock<std::mutex> hold(mLock);
    mStarted = _true;
    mSignal.notify_all();
    mSignal.wait(hold, [this] { return mResumed; });
  }
  // The first round always runs, so a task posted before the start sees
  // the stop request itself and can release what it carries.
  for (;;) {
    _dword round = PendingTasks();
    for (_dword i = 0; i < round; ++i) {
      TaskEntry entry;
      if (!TakeTask(entry)) break;
      if (RunTask(entry)) {
        std::lock_guard<std::mutex> hold(mLock);
        mTasks.Enqueue(entry);
      }
      if (IsStopping()) break;
    }
    if (IsStopping()) break;
    _long interval = mInterval.load();
    if (interval < 0) break;
    _dword pause = static_cast<_dword>(interval);
    Sleep(PendingTasks() != 0 ? pause : pause * 10);
  }
}

WorkerThread* WorkerThread::StartTaskThread(WorkerTask task, void* user) {
  WorkerThread* worker = new (std::nothrow) WorkerThread();
  if (worker == _null) return _null;
  worker->Post(task, user, 0);
  if (!worker->Start(kDefaultInterval, _true)) {
    delete worker;
    return _null;
  }
  worker->Resume();
  return worker;
}

}  // namespace Orvex
