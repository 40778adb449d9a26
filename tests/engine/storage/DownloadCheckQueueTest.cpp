#include "engine/storage/DownloadCheckQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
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

// Checks handed back by the queue; the first one holds the queue's thread
// until the test lets it go, so that what is posted meanwhile stays queued.
struct Done {
  static void Take(DownloadCheck* check, void* owner) {
    Done& done = *static_cast<Done*>(owner);
    std::unique_lock<std::mutex> hold(done.lock);
    done.checks.push_back(check);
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
  bool released = false;
};

TEST(DownloadCheckQueueTest, HoldsAtMostItsByteBudgetAndDrainsWhatItHolds) {
  TestDirectory dir;
  StoreFixture fixture(dir);
  // Each resource takes more than half the budget.
  const _dword budget = 65536;
  const std::size_t size = budget / 2 + 4096;
  std::vector<std::string> bytes;
  std::vector<DownloadRes*> reses;
  std::vector<DownloadCheck*> checks;
  for (int i = 0; i < 3; ++i) {
    bytes.push_back(std::string(size, char('a' + i)));
    const std::u16string name = u"big" + std::u16string(1, char16_t(u'0' + i)) + u".bin";
    reses.push_back(new DownloadRes(&fixture.store, name.c_str(), name.c_str(), _false, _long(size), 0,
                                    Md5Stream(bytes[i].data(), _dword(size))));
    ASSERT_EQ(reses[i]->Collect(bytes[i].data(), _dword(size), 0), DownloadRes::kArrived);
    checks.push_back(reses[i]->BeginCheck());
    ASSERT_NE(checks[i], nullptr);
    EXPECT_EQ(checks[i]->Bytes(), size);
    EXPECT_EQ(reses[i]->mBytes.Size(), 0u);
    EXPECT_TRUE(reses[i]->IsChecking());
    EXPECT_FALSE(reses[i]->IsFinished());
  }
  Done done;
  {
    DownloadCheckQueue queue(Done::Take, &done, budget);
    // The first runs and then holds the thread in its callback: its bytes
    // are no longer counted. The second waits in the queue; the third
    // would pass the budget and stays the caller's.
    ASSERT_TRUE(queue.Post(checks[0]));
    done.WaitFor(1);
    ASSERT_TRUE(queue.Post(checks[1]));
    EXPECT_FALSE(queue.Post(checks[2]));
    done.Release();
    queue.Drain();
    EXPECT_FALSE(queue.Post(checks[2]));
  }
  ASSERT_EQ(done.checks.size(), 2u);
  checks[2]->Run();
  done.checks.push_back(checks[2]);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(done.checks[i], checks[i]);
    EXPECT_EQ(checks[i]->GetOutcome(), DownloadCheck::kStored);
    EXPECT_EQ(reses[i]->EndCheck(checks[i]->GetOutcome()), DownloadRes::kFinished);
    EXPECT_TRUE(reses[i]->IsFinished());
    EXPECT_EQ(dir.Get("big" + std::to_string(i) + ".bin"), bytes[i]);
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
    DownloadCheckQueue queue(Done::Take, &done);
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
