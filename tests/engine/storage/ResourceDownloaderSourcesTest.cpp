// The resource downloader against sources that cannot serve everything:
// resources no downloader serves, a package shorter than the manifest's,
// whole answers that are cut.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"
#include "engine/storage/ChunkList.h"
#include "engine/storage/DownloadTestSupport.h"
#include "engine/storage/ResourceDownloader.h"
#include "engine/storage/WebDownloader.h"

namespace Orvex {
namespace {

using Testing::DownloadWorld;
using Testing::MissingOrWrong;
using Testing::TestDirectory;
using Testing::TestPackage;

std::u16string Failed(const std::string& name, const std::u16string& reason) {
  return u"[DL] Resource failed : " + Testing::AsciiWide(name) + u" (" + reason + u")";
}

// A url no downloader fetches (none without a base) still ends its task,
// named, once the grace for a source has passed; the package resources of
// the same task arrive.
TEST(ResourceDownloaderSourcesTest, UrlWithNoDownloaderForUrlsFailsAfterTheGrace) {
  TestPackage package(300000, 1431, 3);
  TestDirectory dir;
  package.WriteFile(dir.Native("pack.bin").string());
  Testing::LogCapture log;
  DownloadWorld world(package, dir.Path("out"));
  world.Downloader().CreateCopyDownloader(dir.Path("pack.bin").c_str());
  world.Downloader().Start();
  IDownloadTask* task = world.Downloader().CreateTask(2, nullptr);
  task->AddResource(u"http://127.0.0.1:1/web.bin", u"web.bin");
  task->AddResource(u"", u"res1001.bin");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Testing::WaitForAllDone(task, 20));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ResourceDownloader::kSourceGraceMs));
  EXPECT_EQ(task->GetFailedCount(), 1u);
  EXPECT_EQ(log.error.Count(Failed("web.bin", u"no downloader fetches urls")), 1u);
  EXPECT_EQ(Testing::ReadFileBytes(dir.Native("out/res1001.bin")), package.Slice(package.mItems[1]));
  world.Downloader().ReleaseTask(task);
}

// With no downloader at all nothing asks for work: the resources of plain
// and loading tasks still fail, named, after the grace, and the loading
// task's callback runs. A downloader added during the grace serves them.
TEST(ResourceDownloaderSourcesTest, TasksWithNoDownloaderAtAllComplete) {
  TestPackage package(300000, 1436, 3);
  TestDirectory dir;
  package.WriteFile(dir.Native("pack.bin").string());
  for (const bool started : {true, false}) {
    SCOPED_TRACE(started ? "after Start" : "before Start");
    Testing::LogCapture log;
    DownloadWorld world(package, dir.Path("out"));
    if (started) world.Downloader().Start();
    IDownloadTask* task = world.Downloader().CreateTask(2, nullptr);
    task->AddResource(u"http://127.0.0.1:1/web.bin", u"web.bin");
    task->AddResource(u"", u"res1001.bin");
    std::atomic<int> calls{0};
    IDownloadTask* loading = world.Downloader().CreateLoadingTask(
        3, &calls, [](IDownloadTask*, void* data) { ++*static_cast<std::atomic<int>*>(data); }, &calls);
    loading->AddResource(u"", u"res1002.bin");
    loading->Resume();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Testing::WaitForAllDone(task, 20));
    ASSERT_TRUE(Testing::Eventually([&] { return calls.load() == 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(ResourceDownloader::kSourceGraceMs));
    EXPECT_EQ(task->GetFailedCount(), 2u);
    EXPECT_EQ(loading->GetFailedCount(), 1u);
    EXPECT_EQ(log.error.Count(Failed("web.bin", u"no downloader fetches urls")), 1u);
    EXPECT_EQ(log.error.Count(Failed("res1001.bin", u"no source of the package")), 1u);
    EXPECT_EQ(log.error.Count(Failed("res1002.bin", u"no source of the package")), 1u);
    world.Downloader().ReleaseTask(task);
    world.Downloader().ReleaseTask(loading);
  }
  Testing::LogCapture log;
  DownloadWorld world(package, dir.Path("out2"));
  world.Downloader().Start();
  IDownloadTask* task = world.Downloader().CreateTask(2, nullptr);
  task->AddResource(u"", u"res1000.bin");
  std::this_thread::sleep_for(std::chrono::milliseconds(ResourceDownloader::kSourceGraceMs / 2));
  world.Downloader().CreateCopyDownloader(dir.Path("pack.bin").c_str());
  ASSERT_TRUE(Testing::WaitForAllDone(task, 20));
  EXPECT_EQ(task->GetFailedCount(), 0u);
  EXPECT_EQ(log.error.Count(u"[DL] Resource failed : "), 0u);
  EXPECT_EQ(Testing::ReadFileBytes(dir.Native("out2/res1000.bin")), package.Slice(package.mItems[0]));
  world.Downloader().ReleaseTask(task);
}

// Resources without a span wait for a source that fetches by name: one
// added while they wait serves them.
TEST(ResourceDownloaderSourcesTest, NameSourceAddedLaterServesResourcesWithoutASpan) {
  TestPackage package(300000, 1432, 3);
  TestDirectory dir;
  package.WriteFile(dir.Native("pack.bin").string());
  const std::string loose(100, 'L');
  dir.Put("files/loose.bin", loose);
  Testing::LogCapture log;
  DownloadWorld world(package, dir.Path("out"));
  world.mManifest->SetEntry(u"loose.bin", 100, -1, Md5Stream(loose.data(), 100), u"");
  world.Downloader().CreateCopyDownloader(dir.Path("pack.bin").c_str());
  world.Downloader().Start();
  IDownloadTask* task = world.Downloader().CreateTask(2, nullptr);
  task->AddResource(u"", u"loose.bin");
  task->AddResource(u"", u"res1002.bin");
  std::this_thread::sleep_for(std::chrono::milliseconds(ResourceDownloader::kSourceGraceMs / 2));
  world.Downloader().CreateCopyDownloader(dir.Path("files").c_str());
  ASSERT_TRUE(Testing::WaitForAllDone(task, 20));
  EXPECT_EQ(task->GetFailedCount(), 0u);
  EXPECT_EQ(log.error.Count(u"[DL] Resource failed : "), 0u);
  EXPECT_EQ(Testing::ReadFileBytes(dir.Native("out/loose.bin")), loose);
  world.Downloader().ReleaseTask(task);
}

// Package resources of a task made before Start wait for the chunk table
// however long, not for a source: a range source serves them then.
TEST(ResourceDownloaderSourcesTest, PackageResourcesOfATaskMadeBeforeStartWaitForIt) {
  TestPackage package(300000, 1435, 3);
  TestDirectory dir;
  package.WriteFile(dir.Native("pack.bin").string());
  Testing::LogCapture log;
  DownloadWorld world(package, dir.Path("out"));
  world.Downloader().CreateCopyDownloader(dir.Path("pack.bin").c_str());
  IDownloadTask* task = world.Downloader().CreateTask(2, nullptr);
  task->AddResource(u"", u"res1001.bin");
  std::this_thread::sleep_for(std::chrono::milliseconds(ResourceDownloader::kSourceGraceMs + 500));
  EXPECT_EQ(task->GetFailedCount(), 0u);
  world.Downloader().Start();
  ASSERT_TRUE(Testing::WaitForAllDone(task, 20));
  EXPECT_EQ(task->GetFailedCount(), 0u);
  EXPECT_EQ(log.error.Count(u"[DL] Resource failed : "), 0u);
  EXPECT_EQ(Testing::ReadFileBytes(dir.Native("out/res1001.bin")), package.Slice(package.mItems[1]));
  world.Downloader().ReleaseTask(task);
}

// A length at which to cut the package: a little after a resource, past
// its first megabytes, that ends inside a chunk rather than at its edge
// (0 when none does).
std::size_t EndsJustAfterAResourceInsideAChunk(const TestPackage& package) {
  for (const Testing::PackageItem& item : package.mItems) {
    const std::size_t end = item.mOffset + item.mLength;
    if (end > 1200000 && end % _CHUNK_SIZE > 1000 && end % _CHUNK_SIZE < _CHUNK_SIZE - 1000) return end + 500;
  }
  return 0;
}

// A 416 naming the package's size ends the resources beyond it at once,
// without their tries; those before it arrive, also those that share the
// chunk the source ends in when the chunk list is set (that chunk can never
// pass its check: their own MD5 guards them).
TEST(ResourceDownloaderSourcesTest, RangeNotSatisfiableWithTheSizeFailsWhatLiesBeyondAtOnce) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(3u << 20, 1433, 30);
  // The source ends a little after a resource that ends inside a chunk.
  const std::size_t held = EndsJustAfterAResourceInsideAChunk(package);
  ASSERT_NE(held, 0u);
  ChunkList list;
  list.Append(package.mBytes.data(), _dword(package.mSize));
  list.Finish();
  for (const bool chunkList : {false, true}) {
    SCOPED_TRACE(chunkList ? "with the chunk list" : "without a chunk list");
    TestDirectory folder;
    Testing::LogCapture log;
    DownloadWorld world(package, folder.Path());
    if (chunkList) {
      ASSERT_TRUE(world.Downloader().SetChunkList(list));
    }
    const std::string id = Testing::UniqueId("held");
    const std::string url = "http://127.0.0.1:" + std::to_string(Testing::HttpPort()) + "/gen/" +
                            std::to_string(held) + "/" + std::to_string(package.mSeed) + "/id=" + id + "?0";
    world.Downloader().CreateWebDownloader(Testing::AsciiWide(url).c_str(), _null);
    IDownloadTask* full = world.StartFull();
    ASSERT_TRUE(Testing::WaitForAllDone(full, 60));
    std::size_t lost = 0;
    for (const Testing::PackageItem& item : package.mItems) {
      SCOPED_TRACE(item.mName);
      if (item.mOffset + item.mLength > held) {
        ++lost;
        EXPECT_EQ(log.error.Count(Failed(item.mName, u"the source's package ends at byte " +
                                                         Testing::AsciiWide(std::to_string(held)))),
                  1u);
      } else {
        EXPECT_TRUE(Testing::ReadFileBytes(folder.Root() / item.mName) == package.Slice(item));
      }
    }
    EXPECT_GT(lost, 0u);
    EXPECT_EQ(full->GetFailedCount(), lost);
    EXPECT_EQ(log.error.Count(u"[DL] Bad chunk : "), 0u);
    world.DestroyDownloader();
    // Up to the end in 1 MiB ranges, one short answer, one 416 (and with the
    // chunk list the last chunk once more, unchecked): no tries.
    const auto requests = Testing::ReadServerLog(id).requests;
    int unsatisfied = 0;
    for (const auto& request : requests) unsatisfied += request.status == 416 ? 1 : 0;
    EXPECT_EQ(unsatisfied, 1);
    EXPECT_LE(requests.size(), held / (WebDownloader::kChunksPerRange * _CHUNK_SIZE) + (chunkList ? 4 : 3));
  }
}

// A package file shorter than the manifest's names its size as a 416 does:
// what lies beyond fails at once, what lies before arrives, also with the
// chunk list where a resource shares the chunk the file ends in.
TEST(ResourceDownloaderSourcesTest, ShortPackageFileFailsWhatLiesBeyondAtOnce) {
  TestPackage package(3u << 20, 1438, 30);
  const std::size_t held = EndsJustAfterAResourceInsideAChunk(package);
  ASSERT_NE(held, 0u);
  TestDirectory dir;
  dir.Put("short.bin", std::string(reinterpret_cast<const char*>(package.mBytes.data()), held));
  ChunkList list;
  list.Append(package.mBytes.data(), _dword(package.mSize));
  list.Finish();
  for (const bool chunkList : {false, true}) {
    SCOPED_TRACE(chunkList ? "with the chunk list" : "without a chunk list");
    const std::string out = chunkList ? "checked" : "plain";
    Testing::LogCapture log;
    DownloadWorld world(package, dir.Path(out));
    if (chunkList) {
      ASSERT_TRUE(world.Downloader().SetChunkList(list));
    }
    world.Downloader().CreateCopyDownloader(dir.Path("short.bin").c_str());
    IDownloadTask* full = world.StartFull();
    ASSERT_TRUE(Testing::WaitForAllDone(full, 60));
    std::size_t lost = 0;
    for (const Testing::PackageItem& item : package.mItems) {
      SCOPED_TRACE(item.mName);
      if (item.mOffset + item.mLength > held) {
        ++lost;
        EXPECT_EQ(log.error.Count(Failed(item.mName, u"the source's package ends at byte " +
                                                         Testing::AsciiWide(std::to_string(held)))),
                  1u);
      } else {
        EXPECT_TRUE(Testing::ReadFileBytes(dir.Native(out + "/" + item.mName)) == package.Slice(item));
      }
    }
    EXPECT_GT(lost, 0u);
    EXPECT_EQ(full->GetFailedCount(), lost);
    EXPECT_EQ(log.error.Count(u"[DL] Bad chunk : "), 0u);
  }
}

// A cut whole answer keeps its bytes: the next asks only for the rest, or,
// from a server that sends no ranges, for the whole resource again.
TEST(ResourceDownloaderSourcesTest, CutWholeAnswerKeepsItsBytes) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(300000, 1434, 1);
  struct Case {
    std::string faults;
    std::size_t requests;
    long long most;  // body bytes sent (a cut may send a few more)
  };
  for (const Case& c : {Case{"cut=100000,200000", 3, 300000}, Case{"norange=1&cut=150000&times=1", 3, 750000},
                        // More cuts than whole tries: each brought new bytes.
                        Case{"cut=30000,100000,170000,240000,260000,280000,290000", 8, 300000}}) {
    SCOPED_TRACE(c.faults);
    TestDirectory folder;
    Testing::LogCapture log;
    DownloadWorld world(package, folder.Path());
    const std::string id = Testing::UniqueId("wholecut");
    // A base without "?offset": resources are fetched whole, by name.
    world.Downloader().CreateWebDownloader(Testing::AsciiWide(package.Url("id=" + id + "&" + c.faults)).c_str(),
                                           _null);
    IDownloadTask* full = world.StartFull();
    ASSERT_TRUE(Testing::WaitForAllDone(full, 30));
    EXPECT_EQ(full->GetFailedCount(), 0u);
    EXPECT_EQ(MissingOrWrong(package, folder.Root()), std::vector<std::string>());
    world.DestroyDownloader();
    const Testing::ServerLog served = Testing::ReadServerLog(id);
    EXPECT_EQ(served.requests.size(), c.requests);
    EXPECT_LE(served.bytes, c.most + 4096);
  }
}

// Cuts that bring only a few bytes each are failed tries: a server that
// drips a little per answer ends the resource after its tries, named.
TEST(ResourceDownloaderSourcesTest, CutsThatBringLittleEndAfterTheTries) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(300000, 1437, 1);
  TestDirectory folder;
  Testing::LogCapture log;
  DownloadWorld world(package, folder.Path());
  const std::string id = Testing::UniqueId("dripcut");
  std::string cuts;
  for (int at = 1000; at < 100000; at += 1000) cuts += (cuts.empty() ? "" : ",") + std::to_string(at);
  world.Downloader().CreateWebDownloader(Testing::AsciiWide(package.Url("id=" + id + "&cut=" + cuts)).c_str(), _null);
  IDownloadTask* full = world.StartFull();
  ASSERT_TRUE(Testing::WaitForAllDone(full, 60));
  EXPECT_EQ(full->GetFailedCount(), 1u);
  EXPECT_EQ(log.error.Count(Failed(package.mItems[0].mName, u"answer cut")), 1u);
  world.DestroyDownloader();
  EXPECT_EQ(Testing::ReadServerLog(id).requests.size(), std::size_t(ResourceDownloader::kMaxWholeRequests));
}

}  // namespace
}  // namespace Orvex
