#include "engine/platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/Eventually.h"
#include "engine/platform/ThreadId.h"

namespace Orvex {
namespace {

using Testing::Eventually;

struct Journal {
  std::mutex lock;
  std::vector<_dword> values;
  std::atomic<int> runs{0};
  std::atomic<_dword> threadId{0};

  void Add(_dword v) {
    std::lock_guard<std::mutex> hold(lock);
    values.push_back(v);
  }
  // Returns a copy made under the lock, so the caller can compare it while the worker goes on
  // adding.
  std::vector<_dword> Values() {
    std::lock_guard<std::mutex> hold(lock);
    return values;
  }
};

_bool RecordOnce(WorkerThread* worker, void* user, _dword value) {
  auto* journal = static_cast<Journal*>(user);
  journal->threadId = CurrentThreadId();
  journal->Add(value);
  // Raised last, so a test that sees the new count also finds the value and the thread id in
  // place.
  ++journal->runs;
  return _false;
}

// Asks to run again until it has run `value` times.
_bool RepeatUntil(WorkerThread* worker, void* user, _dword value) {
  auto* journal = static_cast<Journal*>(user);
  // With a value of 3, the first and second runs return true and the third returns false.
  return ++journal->runs < static_cast<int>(value);
}

TEST(WorkerThreadTest, RunsTasksOldestFirstAndRequeuesOnTrue) {
  WorkerThread worker;
  Journal order;
  Journal repeat;
  // Posted before the start, so all of them are in the first round.
  for (_dword v = 1; v <= 5; ++v) worker.Post(RecordOnce, &order, v);
  worker.Post(RepeatUntil, &repeat, 3);
  ASSERT_TRUE(worker.Start(1));
  EXPECT_FALSE(worker.Start(1)) << "a running worker cannot be started twice";

  ASSERT_TRUE(Eventually([&] { return repeat.runs == 3 && order.runs == 5; }));
  EXPECT_EQ(order.Values(), (std::vector<_dword>{1, 2, 3, 4, 5}));
  // The count of runs rises before the task returns, so the queue may need a moment longer to
  // empty.
  ASSERT_TRUE(Eventually([&] { return worker.PendingTasks() == 0; }));
  EXPECT_EQ(repeat.runs, 3) << "a task returning false is not queued again";

  EXPECT_NE(worker.ThreadId(), 0u);
  EXPECT_EQ(order.threadId.load(), worker.ThreadId());
  EXPECT_NE(worker.ThreadId(), CurrentThreadId());
  worker.Stop();
  EXPECT_EQ(worker.ThreadId(), 0u);
  EXPECT_FALSE(worker.IsRunning());
}

struct Sleeper {
  // Set just before the sleep begins, so a stop may arrive slightly ahead of it; Sleep must report
  // the request in that case too.
  std::atomic<bool> asleep{false};
  // Starts at -1, which tells a sleep that never returned from one that was interrupted (0) or ran
  // its full time (1).
  std::atomic<int> result{-1};
};

_bool SleepLong(WorkerThread* worker, void* user, _dword) {
  auto* sleeper = static_cast<Sleeper*>(user);
  sleeper->asleep = true;
  sleeper->result = worker->Sleep(10 * 60 * 1000) ? 1 : 0;
  // Asks for another run, which the stop must override: the queue is expected to be empty
  // afterwards.
  return _true;
}

TEST(WorkerThreadTest, StopEndsASleepingTaskAndDropsTheQueue) {
  WorkerThread worker;
  Sleeper sleeper;
  Journal never;
  worker.Post(SleepLong, &sleeper, 0);
  ASSERT_TRUE(worker.Start());
  ASSERT_TRUE(Eventually([&] { return sleeper.asleep.load(); }));
  // Posted while the only thread is busy sleeping, so this task is still waiting when the stop
  // comes.
  worker.Post(RecordOnce, &never, 7);

  // Stop returns although the task asked for a ten-minute sleep.
  worker.Stop();
  EXPECT_EQ(sleeper.result, 0) << "Sleep reports the stop request";
  EXPECT_TRUE(worker.IsStopping());
  EXPECT_EQ(worker.PendingTasks(), 0u);
  EXPECT_EQ(never.runs, 0);

  worker.Post(RecordOnce, &never, 8);
  EXPECT_EQ(worker.PendingTasks(), 0u) << "posts are ignored while stopping";
}

TEST(WorkerThreadTest, RestartsAfterStop) {
  WorkerThread worker;
  Journal first;
  Journal second;
  ASSERT_TRUE(worker.Start(1));
  worker.Post(RecordOnce, &first, 1);
  ASSERT_TRUE(Eventually([&] { return first.runs == 1; }));
  worker.Stop();

  ASSERT_TRUE(worker.Start(1));
  // Starting again must clear the stop request, or the post below would be ignored.
  EXPECT_FALSE(worker.IsStopping());
  worker.Post(RecordOnce, &second, 2);
  ASSERT_TRUE(Eventually([&] { return second.runs == 1; }));
  worker.Stop();
}

struct Observer {
  std::atomic<int> runs{0};
  std::atomic<bool> sawStop{false};
};

_bool ObserveStop(WorkerThread* worker, void* user, _dword) {
  auto* observer = static_cast<Observer*>(user);
  observer->sawStop = worker->IsStopping();
  ++observer->runs;
  return _false;
}

// Differs from the stop test above in when the task was posted: one queued before the start gets
// its turn, one added during a running round is dropped.
TEST(WorkerThreadTest, TaskPostedBeforeAStopStillRunsOnceAndSeesTheStop) {
  // A task that carries something to release (a download request) must get
  // its turn even when the worker is stopped before its first round.
  WorkerThread worker;
  Observer observer;
  worker.Post(ObserveStop, &observer, 0);
  ASSERT_TRUE(worker.Start(WorkerThread::kDefaultInterval, _true));
  worker.Stop();
  EXPECT_EQ(observer.runs, 1);
  // The task can tell from IsStopping that it should only release what it holds.
  EXPECT_TRUE(observer.sawStop);
}

TEST(WorkerThreadTest, StopBeforeStartLeavesTheWorkerUsable) {
  // Owners stop workers whose thread never started; a later Post and Start
  // must still run the task.
  WorkerThread worker;
  // With no thread running, the stop must leave no request behind that would block later posts.
  worker.Stop();
  EXPECT_FALSE(worker.IsStopping());
  Journal journal;
  worker.Post(RecordOnce, &journal, 7);
  ASSERT_TRUE(worker.Start(1));
  ASSERT_TRUE(Eventually([&] { return journal.runs == 1; }));
  EXPECT_EQ(journal.Values(), std::vector<_dword>{7});
  worker.Stop();
}

TEST(WorkerThreadTest, StartTaskThreadRunsTheTaskWithValueZero) {
  Journal journal;
  WorkerThread* worker = WorkerThread::StartTaskThread(RecordOnce, &journal);
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(Eventually([&] { return journal.runs == 1; }));
  EXPECT_EQ(journal.Values(), std::vector<_dword>{0});
  EXPECT_EQ(worker->Interval(), WorkerThread::kDefaultInterval);
  // The worker idles (ten intervals per pause) until its owner stops it.
  EXPECT_TRUE(worker->IsRunning());
  // The caller owns the returned worker, so it both stops and deletes it, and does so while the
  // journal still exists.
  worker->Stop();
  delete worker;
}

// An allocation that fails inside a task ends that task only: it is not
// queued again, the worker goes on with the next one, and it is logged.
TEST(WorkerThreadTest, ATaskOutOfMemoryEndsAloneWithALogLine) {
  Testing::LogCapture log;
  Journal journal;
  WorkerThread worker;
  worker.Post([](WorkerThread*, void* user, _dword) -> _bool {
    ++static_cast<Journal*>(user)->runs;
    throw std::bad_alloc();
  }, &journal, 0);
  worker.Post(RecordOnce, &journal, 7);
  ASSERT_TRUE(worker.Start(1));
  ASSERT_TRUE(Eventually([&] { return journal.Values().size() == 1; }));
  EXPECT_EQ(journal.Values(), std::vector<_dword>{7});
  EXPECT_EQ(journal.runs, 2);
  EXPECT_EQ(log.trace.Count(u"ended: out of memory"), 1u);
  EXPECT_TRUE(worker.IsRunning());
  worker.Stop();
}

}  // namespace
}  // namespace Orvex
