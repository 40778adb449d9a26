#include "engine/storage/DownloadCheckQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"
#include "engine/storage/DownloadCheck.h"
#include "engine/storage/DownloadRes.h"
#include "engine/storage/DownloadStoreFixture.h"
#include "engine/storage/ResourceManager.h"

namespace Orvex {
namespace {

using Testing::StoreFixture;
using Testing::TestDirectory;

// Checks handed back by the queue; each holds its thread until the test
// lets them go, so that what is posted meanwhile stays queued.
struct Done {
  static void Take(DownloadCheck* check, void* owner) {
    Done& done = *static_cast<Done*>(owner);
    std::unique_lock<std::mutex> hold(done.lock);
    done.checks.push_back(check);
    done.threads.push_back(std::this_thread::get_id());
    done.signal.notify_all();
    done.signal.wait(hold, [&] { return done.released; });
  }
  void WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock);
    signal.wait(hold, [&] { return checks.size() >= count; });
  }
  void Release() {
    std::lock_guard<std::mutex> hold(lock);
    released = true;
    signal.notify_all();
  }
  std::mutex lock;
  std::condition_variable signal;
  std::vector<DownloadCheck*> checks;
  std::vector<std::thread::id> threads;  // the thread of each
  bool released = false;
};

// Resources of more than half the budget each, arrived and taken by their
// checks.
struct BigChecks {
  static constexpr _dword kBudget = 65536;
  static constexpr std::size_t kSize = kBudget / 2 + 4096;

  BigChecks(StoreFixture& fixture, int count) {
    for (int i = 0; i < count; ++i) {
      bytes.push_back(std::string(kSize, char('a' + i)));
      const std::u16string name = u"big" + std::u16string(1, char16_t(u'0' + i)) + u".bin";
      reses.push_back(new DownloadRes(&fixture.store, name.c_str(), name.c_str(), _false, _long(kSize), 0,
                                      Md5Stream(bytes[i].data(), _dword(kSize))));
      EXPECT_EQ(reses[i]->Collect(bytes[i].data(), _dword(kSize), 0), DownloadRes::kArrived);
      checks.push_back(reses[i]->BeginCheck());
      EXPECT_EQ(checks[i]->Bytes(), kSize);
      EXPECT_EQ(reses[i]->mBytes.Size(), 0u);
      EXPECT_TRUE(reses[i]->IsChecking());
    }
  }
  ~BigChecks() {
    for (DownloadCheck* check : checks) delete check;
    for (DownloadRes* res : reses) delete res;
  }

  std::vector<std::string> bytes;
  std::vector<DownloadRes*> reses;
  std::vector<DownloadCheck*> checks;
};

TEST(DownloadCheckQueueTest, HoldsAtMostItsByteBudgetAndDrainsWhatItHolds) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  BigChecks big(fixture, 3);
  Done done;
  std::atomic<int> third{-1};  // what the waiting post answered
  {
    DownloadCheckQueue queue(Done::Take, &done, BigChecks::kBudget, 1);
    // The first runs and then holds the thread in its callback: its bytes
    // are no longer counted. The second waits in the queue; the third
    // would pass the budget, and its post waits for room.
    ASSERT_TRUE(queue.Post(big.checks[0]));
    done.WaitFor(1);
    ASSERT_TRUE(queue.Post(big.checks[1]));
    std::thread poster([&] { third = queue.Post(big.checks[2]) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(third.load(), -1) << "a post beyond the budget waits";
    // The second runs once the first's callback lets the thread go: the
    // third gets its room.
    done.Release();
    poster.join();
    EXPECT_EQ(third.load(), 1);
    queue.Drain();
    EXPECT_FALSE(queue.Post(big.checks[2])) << "a drained queue takes nothing";
  }
  ASSERT_EQ(done.checks.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(done.checks[i], big.checks[i]);
    EXPECT_EQ(big.checks[i]->GetOutcome(), DownloadCheck::kStored);
    EXPECT_EQ(big.reses[i]->EndCheck(big.checks[i]->GetOutcome()), DownloadRes::kFinished);
    EXPECT_TRUE(big.reses[i]->IsFinished());
    EXPECT_EQ(dir.Get("big" + std::to_string(i) + ".bin"), big.bytes[i]);
  }
}

// A post waiting for room ends when the queue drains: the check stays the
// caller's, and what the queue held still runs.
TEST(DownloadCheckQueueTest, AWaitingPostEndsWithTheDraining) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  BigChecks big(fixture, 3);
  Done done;
  std::atomic<int> third{-1};
  {
    DownloadCheckQueue queue(Done::Take, &done, BigChecks::kBudget, 1);
    ASSERT_TRUE(queue.Post(big.checks[0]));
    done.WaitFor(1);
    ASSERT_TRUE(queue.Post(big.checks[1]));
    std::thread poster([&] { third = queue.Post(big.checks[2]) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The drain waits for the thread held in the callback; the waiting
    // post does not.
    std::thread drainer([&] { queue.Drain(); });
    poster.join();
    EXPECT_EQ(third.load(), 0);
    done.Release();
    drainer.join();
  }
  ASSERT_EQ(done.checks.size(), 2u);
  EXPECT_EQ(big.checks[1]->GetOutcome(), DownloadCheck::kStored);
  EXPECT_EQ(big.checks[2]->GetOutcome(), DownloadCheck::kPending);
  EXPECT_FALSE(dir.IsFile("big2.bin"));
}

// With two threads, one stores while the other digests: every check runs
// once, on either thread, and keeps its own outcome.
TEST(DownloadCheckQueueTest, TwoThreadsShareTheChecks) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  const int count = 40;
  std::vector<std::string> bytes;
  std::vector<DownloadRes*> reses;
  std::vector<DownloadCheck*> checks;
  for (int i = 0; i < count; ++i) {
    bytes.push_back(std::string(std::size_t(1000 + 997 * i), char('A' + i % 26)));
    std::string expected = bytes[i];
    if (i % 7 == 3) expected[0] ^= 1;  // a few bad checksums
    const std::u16string name = u"two" + std::u16string(1, char16_t(u'A' + i / 26)) +
                                std::u16string(1, char16_t(u'a' + i % 26)) + u".bin";
    reses.push_back(new DownloadRes(&fixture.store, name.c_str(), name.c_str(), _false, _long(bytes[i].size()), 0,
                                    Md5Stream(expected.data(), _dword(expected.size()))));
    ASSERT_EQ(reses[i]->Collect(bytes[i].data(), _dword(bytes[i].size()), 0), DownloadRes::kArrived);
    checks.push_back(reses[i]->BeginCheck());
  }
  Done done;
  {
    DownloadCheckQueue queue(Done::Take, &done);  // the default two threads
    for (DownloadCheck* check : checks) ASSERT_TRUE(queue.Post(check));
    // Each thread holds in the callback of its first check: two checks
    // handed back at once, on two threads.
    done.WaitFor(2);
    {
      std::lock_guard<std::mutex> hold(done.lock);
      EXPECT_NE(done.threads[0], done.threads[1]);
    }
    done.Release();
    queue.Drain();
  }
  ASSERT_EQ(done.checks.size(), std::size_t(count));
  EXPECT_EQ(std::set<DownloadCheck*>(done.checks.begin(), done.checks.end()).size(), std::size_t(count));
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(checks[i]->GetOutcome(), i % 7 == 3 ? DownloadCheck::kBadChecksum : DownloadCheck::kStored);
    delete checks[i];
    delete reses[i];
  }
}

// Checks waiting together are taken together (their digests computed side
// by side); each still gets its own outcome, in the order they came: a bad
// checksum among good ones is that one's alone.
TEST(DownloadCheckQueueTest, ChecksTakenTogetherKeepTheirOwnOutcomes) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  Testing::LogCapture log;
  // The first holds the thread while the other ten queue up behind it.
  const std::size_t sizes[] = {10, 70000, 64, 4096, 200003, 1, 129, 65536, 120, 5000, 333};
  const std::size_t count = sizeof(sizes) / sizeof(sizes[0]);
  const std::set<std::size_t> bad = {4, 6, 10};
  std::vector<std::string> bytes;
  std::vector<DownloadRes*> reses;
  std::vector<DownloadCheck*> checks;
  for (std::size_t i = 0; i < count; ++i) {
    bytes.push_back(std::string(sizes[i], '\0'));
    for (std::size_t k = 0; k < sizes[i]; ++k) bytes[i][k] = char(k * 31 + i * 7);
    // A wrong checksum: the digest of the same bytes with the last one changed.
    std::string expected = bytes[i];
    if (bad.count(i) != 0) expected.back() ^= 1;
    const std::u16string name = u"part" + std::u16string(1, char16_t(u'a' + i)) + u".bin";
    reses.push_back(new DownloadRes(&fixture.store, name.c_str(), name.c_str(), _false, _long(sizes[i]), 0,
                                    Md5Stream(expected.data(), _dword(expected.size()))));
    ASSERT_EQ(reses[i]->Collect(bytes[i].data(), _dword(sizes[i]), 0), DownloadRes::kArrived);
    checks.push_back(reses[i]->BeginCheck());
    ASSERT_NE(checks[i], nullptr);
  }
  Done done;
  {
    DownloadCheckQueue queue(Done::Take, &done, DownloadCheckQueue::kMaxBytes, 1);
    ASSERT_TRUE(queue.Post(checks[0]));
    done.WaitFor(1);
    for (std::size_t i = 1; i < count; ++i) ASSERT_TRUE(queue.Post(checks[i]));
    done.Release();
    queue.Drain();
  }
  ASSERT_EQ(done.checks.size(), count);
  EXPECT_EQ(log.trace.Count(u"[DL] Bad checksum : "), bad.size());
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const std::string name = "part" + std::string(1, char('a' + i)) + ".bin";
    EXPECT_EQ(done.checks[i], checks[i]);
    if (bad.count(i) != 0) {
      EXPECT_EQ(checks[i]->GetOutcome(), DownloadCheck::kBadChecksum);
      EXPECT_EQ(log.trace.Count(u"[DL] Bad checksum : " + std::u16string(name.begin(), name.end())), 1u);
      EXPECT_FALSE(dir.IsFile(name));
    } else {
      EXPECT_EQ(checks[i]->GetOutcome(), DownloadCheck::kStored);
      EXPECT_EQ(dir.Get(name), bytes[i]);
    }
    delete checks[i];
    delete reses[i];
  }
}

}  // namespace
}  // namespace Orvex
