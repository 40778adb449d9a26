#include "engine/storage/DownloadCheckQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/TestDirectory.h"
#include "engine/storage/DownloadCheck.h"
#include "engine/storage/DownloadRes.h"
#include "engine/storage/ResourceManager.h"

namespace Orvex {
namespace {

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
  ResourceManager* manager = new ResourceManager();
  ASSERT_NE(manager->CreateDiskArchive(u"", dir.Path().c_str()), nullptr);
  DownloadStore store;
  store.mManager = manager;
  // Each resource takes more than half the budget.
  const _dword budget = 65536;
  const std::size_t size = budget / 2 + 4096;
  std::vector<std::string> bytes;
  std::vector<DownloadRes*> reses;
  std::vector<DownloadCheck*> checks;
  for (int i = 0; i < 3; ++i) {
    bytes.push_back(std::string(size, char('a' + i)));
    const std::u16string name = u"big" + std::u16string(1, char16_t(u'0' + i)) + u".bin";
    reses.push_back(new DownloadRes(&store, name.c_str(), name.c_str(), _false, _long(size), 0,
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
  manager->Destroy();
}

}  // namespace
}  // namespace Orvex
