#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/common/Queue.h"
#include "engine/common/Types.h"

namespace Orvex {

class WorkerThread;

// A task run by a worker: (worker, user pointer, value). Returning true
// queues the same entry again; false ends it.
using WorkerTask = _bool (*)(WorkerThread* worker, void* user, _dword value);

// One background thread working through a queue of tasks in rounds, with a
// pause between rounds (the interval while tasks are pending, ten intervals
// while the queue is empty). A stop request (interval -1) is seen after each
// task and ends every pause at once, so stopping never waits out a sleep.
class WorkerThread {
 public:
  static constexpr _long kDefaultInterval = 100;
  static constexpr _long kStopRequest = -1;

  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts the thread. Fails when it already runs or cannot be made. Unless
  // suspended, returns once the thread has begun; a suspended thread waits
  // for Resume before its first round.
  _bool Start(_long interval = kDefaultInterval, _bool suspended = _false);
  void Resume();

  // Appends a task entry; ignored while a stop is requested.
  void Post(WorkerTask task, void* user, _dword value);

  _bool IsStopping() const { return mInterval.load() == kStopRequest; }
  _bool IsRunning() const { return mThread.joinable(); }

  // Requests the stop, waits for the thread to leave its loop and empties
  // the queue (the entries' user data are not released). Called from a task
  // on the worker itself it only requests the stop; the owner's Stop joins.
  void Stop();

  // Sleeps on the worker's behalf; returns false at once when a stop is
  // requested (also during the sleep).
  _bool Sleep(_dword milliseconds);

  _dword ThreadId() const { return mThreadId.load(); }
  _long Interval() const { return mInterval.load(); }
  _dword PendingTasks();

  // A worker running one task: posted before the thread starts. The caller
  // owns the worker and must Stop and delete it, also after the task ended.
  // Null when the thread cannot be made.
  static WorkerThread* StartTaskThread(WorkerTask task, void* user);

 private:
  struct TaskEntry {
    WorkerTask mTask;
    void* mUser;
    _dword mValue;
  };

  void Run();
  _bool RunTask(const TaskEntry& entry);
  _bool TakeTask(TaskEntry& entry);

  std::thread mThread;
  std::atomic<_dword> mThreadId;
  std::atomic<_long> mInterval;
  std::mutex mLock;  // guards the queue and the start and resume flags
  std::condition_variable mSignal;
  _bool mStarted;
  _bool mResumed;
  Queue<TaskEntry> mTasks;
};

}  // namespace Orvex
