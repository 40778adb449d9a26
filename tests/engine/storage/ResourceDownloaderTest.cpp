/*
 * Drives the resource downloader end to end, over a local HTTP server that can be told to
 * misbehave or from local files and folders. A generated package says which bytes each resource
 * must have, a download world ties its manifest to an output folder, and web or copy downloaders
 * bring the bytes. Tests then start the full download or a task of named resources, wait for it
 * with a time limit, and compare the files on disk, the task's counters and the log with what was
 * expected. Server requests are logged under a unique id, so a test can bound its own traffic. The
 * traffic limits rely on that id, and the exact ones also on destroying the downloader before the
 * log is read.
 */
#include "engine/storage/ResourceDownloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/common/Kernel.h"
#include "engine/common/LogCapture.h"
#include "engine/platform/TestDirectory.h"
#include "engine/storage/DownloadTestSupport.h"
#include "engine/storage/WebDownloader.h"

namespace Orvex {
namespace {

using Testing::DownloadWorld;
using Testing::Eventually;
using Testing::MissingOrWrong;
using Testing::TestDirectory;
using Testing::TestPackage;

// Splits one download among several downloaders and checks that they share the work instead of
// repeating it. The downloaders of a round use the same id, so the server's byte count is their
// sum and an overlap between them shows up in it.
TEST(ResourceDownloaderTest, BigPackageArrivesByteExactThroughOneTwoAndFourDownloaders) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(64u << 20, 1401, 300);
  for (int downloaders : {1, 2, 4}) {
    SCOPED_TRACE(downloaders);
    // A new folder per round matters: resources already stored there would not be fetched again,
    // and the byte count would prove nothing.
    TestDirectory folder;
    DownloadWorld world(package, folder.Path());
    const std::string id = Testing::UniqueId("big");
    for (int i = 0; i < downloaders; ++i) {
      world.Downloader().CreateWebDownloader(Testing::AsciiWide(package.Url("id=" + id) + "?0").c_str(), _null);
    }
    IDownloadTask* full = world.StartFull();
    ASSERT_NE(full, nullptr);
    ASSERT_TRUE(Testing::WaitForTask(full, 240));
    EXPECT_EQ(full->GetFailedCount(), 0u);
    EXPECT_EQ(full->GetFinishedCount(), package.mItems.size());
    EXPECT_EQ(MissingOrWrong(package, folder.Root()), std::vector<std::string>());
    // The downloader is destroyed before the log is read, so no request of this round can still
    // add to the total.
    world.DestroyDownloader();
    // Each byte once, give or take the requests' headers.
    const long long sent = Testing::ReadServerLog(id).bytes;
    // 64 MiB is 67108864 bytes, so the limit is 69122129. That leaves about 2.01 million bytes to
    // spare, less than two ranges of 1 MiB sent twice.
    EXPECT_LT(sent, (long long)package.mSize * 103 / 100);
  }
}

// A task of higher priority must overtake a full download that is already running. The answers are
// slowed, or the full download could end before the comparison is made.
TEST(ResourceDownloaderTest, HighPriorityTaskFinishesBeforeTheFullDownload) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(8u << 20, 1402, 120);
  TestDirectory folder;
  DownloadWorld world(package, folder.Path());
  const std::string id = Testing::UniqueId("priority");
  world.Downloader().CreateWebDownloader(Testing::AsciiWide(package.Url("id=" + id + "&drip=32768,1") + "?0").c_str(),
                                         _null);
  IDownloadTask* full = world.StartFull();
  // Waits for the first bytes, so the urgent task meets a download under way and not one that has
  // yet to begin.
  ASSERT_TRUE(Eventually([&] { return world.Downloader().GetByteCount() > 0; }));
  IDownloadTask* urgent = world.Downloader().CreateTask(3, nullptr);
  // Takes the last three items of the list, which the full download also covers; both tasks
  // therefore want the same resources, and both must see them finished.
  for (std::size_t i = package.mItems.size() - 3; i < package.mItems.size(); ++i) {
    urgent->AddResource(u"", Testing::AsciiWide(package.mItems[i].mName).c_str());
  }
  ASSERT_TRUE(Testing::WaitForTask(urgent));
  EXPECT_EQ(urgent->GetProgress(), 1.0f);
  // This is the proof of the overtaking: with the urgent task complete, the full one must still
  // have something left.
  EXPECT_LT(full->GetProgress(), 1.0f);
  ASSERT_TRUE(Testing::WaitForTask(full));
  EXPECT_EQ(MissingOrWrong(package, folder.Root()), std::vector<std::string>());
  // Tasks made with CreateTask are released by the test. The full task is not, here or in the
  // other tests: it belongs to the downloader.
  world.Downloader().ReleaseTask(urgent);
}

// Checks the mapping between resources and chunks of 65536 bytes, in both directions: many
// resources in one chunk, and one resource over many chunks.
TEST(ResourceDownloaderTest, ResourcesSpanningAndSharingChunksArriveWhole) {
  ORVEX_REQUIRE_HTTP_SERVER();
  // Resources of 10 bytes to 200 KiB: chunk 0 holds several, the big ones
  // run over three or four chunks, one sits across a chunk edge.
  TestPackage package(600000, 1403, 1);
  package.mItems = {{"a.bin", 0, 10, kZeroDigest},          {"b.bin", 10, 30000, kZeroDigest},
                    {"c.bin", 30010, 35516, kZeroDigest},     {"edge.bin", 65526, 20, kZeroDigest},
                    {"big.bin", 65546, 200000, kZeroDigest},  {"tail.bin", 265546, 334454, kZeroDigest}};
  // The six items cover the package without gaps. edge.bin runs from 65526 to 65545, ten bytes on
  // either side of the edge at 65536. big.bin then runs to 265545 and so touches chunks 1 to 4,
  // sharing chunk 1 with edge.bin and chunk 4 with tail.bin.
  TestDirectory folder;
  DownloadWorld world(package, folder.Path());
  const std::string id = Testing::UniqueId("spans");
  world.Downloader().CreateWebDownloader(Testing::AsciiWide(package.Url("id=" + id) + "?0").c_str(), _null);
  world.Downloader().Start();
  IDownloadTask* task = world.Downloader().CreateTask(2, nullptr);
  // The order differs from the package's on purpose: a chunk asked for one resource also carries
  // bytes of neighbours that are added only later.
  for (const char16_t* name : {u"edge.bin", u"big.bin", u"a.bin", u"b.bin", u"c.bin", u"tail.bin"}) {
    task->AddResource(u"", name);
  }
  // 600000 / 65536 is 9, plus one for the remaining 10176 bytes: 10 chunks. The formula holds only
  // because the size is no multiple of the chunk size.
  EXPECT_EQ(world.Downloader().GetChunkCount(), 600000u / 65536 + 1);
  ASSERT_TRUE(Testing::WaitForTask(task));
  EXPECT_EQ(task->GetFailedCount(), 0u);
  EXPECT_EQ(MissingOrWrong(package, folder.Root()), std::vector<std::string>());
  world.Downloader().ReleaseTask(task);
}

// Stops a download halfway and starts a second one on the same folder. Both runs use one id, so
// the server's log holds their traffic together.
TEST(ResourceDownloaderTest, RestartOnTheSameFolderFetchesLittleTwice) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(16u << 20, 1404, 160);
  TestDirectory folder;
  const std::string id = Testing::UniqueId("restart");
  const std::u16string url = Testing::AsciiWide(package.Url("id=" + id) + "?0");
  {
    // The block ends the first world before the second is built, so the two never write to the
    // folder at the same time.
    DownloadWorld world(package, folder.Path());
    world.Downloader().CreateWebDownloader(url.c_str(), _null);
    world.Downloader().CreateWebDownloader(url.c_str(), _null);
    world.StartFull();
    ASSERT_TRUE(Eventually([&] { return world.Downloader().GetByteCount() >= package.mSize / 2; }));
    world.DestroyDownloader();
  }
  // Makes sure the first run really left something undone; otherwise the second would have nothing
  // to resume and the test would pass without testing.
  EXPECT_FALSE(MissingOrWrong(package, folder.Root()).empty());
  {
    DownloadWorld world(package, folder.Path());
    world.Downloader().CreateWebDownloader(url.c_str(), _null);
    IDownloadTask* full = world.StartFull();
    ASSERT_TRUE(Testing::WaitForTask(full));
    EXPECT_EQ(full->GetFailedCount(), 0u);
  }
  EXPECT_EQ(MissingOrWrong(package, folder.Root()), std::vector<std::string>());
  // What was stored comes no second time; lost are only the resources
  // under way when the first run stopped, at most its two ranges in flight.
  const long long inFlight = 2LL * WebDownloader::kChunksPerRange * _CHUNK_SIZE;
  // With ranges of 1 MiB the limit is 18454937 + 2097152 = 20552089 bytes. Starting over after
  // half the package would send at least 8 + 16 MiB, 25165824 bytes, and break it.
  EXPECT_LE(Testing::ReadServerLog(id).bytes, (long long)package.mSize * 110 / 100 + inFlight);
}

// Damage inside a resource leaves its length right, so only the checksum can reveal it. The later
// answers carry the right byte, which lets the second fetch succeed.
TEST(ResourceDownloaderTest, FlippedByteFailsTheChecksumAndIsFetchedAgain) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(2u << 20, 1405, 30);
  const Testing::PackageItem& victim = package.mItems[12];
  TestDirectory folder;
  DownloadWorld world(package, folder.Path());
  const std::string id = Testing::UniqueId("flip");
  // The position counts from the start of the package, so the resource's offset is added to reach
  // the middle of the victim.
  const std::string options = "id=" + id + "&flip=" + std::to_string(victim.mOffset + victim.mLength / 2);
  world.Downloader().CreateWebDownloader(Testing::AsciiWide(package.Url(options) + "?0").c_str(), _null);
  IDownloadTask* full = world.StartFull();
  ASSERT_TRUE(Testing::WaitForTask(full));
  EXPECT_EQ(full->GetFailedCount(), 0u);
  EXPECT_EQ(MissingOrWrong(package, folder.Root()), std::vector<std::string>());
  // The victim's chunks came twice.
  EXPECT_GT(Testing::ReadServerLog(id).bytes, (long long)(package.mSize + victim.mLength / 2));
}

// Faults that pass must cost tries only, not resources. The times option limits each fault, so
// good answers follow; comparing the files byte for byte also shows that no error page ended up in
// one.
TEST(ResourceDownloaderTest, ServerFaultsAreRetriedAndNeverStoredAsData) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(1u << 20, 1406, 12);
  // First answers: an error page, then a cut, then a refused status.
  for (const char* fault : {"status=503&times=2", "cut=30000&times=1", "status=404&times=3"}) {
    SCOPED_TRACE(fault);
    TestDirectory folder;
    DownloadWorld world(package, folder.Path());
    const std::string id = Testing::UniqueId("fault");
    world.Downloader().CreateWebDownloader(
        Testing::AsciiWide(package.Url("id=" + id + "&" + fault) + "?0").c_str(), _null);
    IDownloadTask* full = world.StartFull();
    ASSERT_TRUE(Testing::WaitForTask(full));
    EXPECT_EQ(full->GetFailedCount(), 0u);
    EXPECT_EQ(MissingOrWrong(package, folder.Root()), std::vector<std::string>());
  }
}

// The same 404 as above but without a limit on its times: tries must run out, and the resources
// must be reported as failed instead of being asked for forever.
TEST(ResourceDownloaderTest, SourceThatNeverAnswersGivesTheResourcesUp) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(200000, 1407, 3);
  TestDirectory folder;
  DownloadWorld world(package, folder.Path());
  const std::string id = Testing::UniqueId("gone");
  world.Downloader().CreateWebDownloader(Testing::AsciiWide(package.Url("id=" + id + "&status=404") + "?0").c_str(),
                                         _null);
  IDownloadTask* full = world.StartFull();
  // Waits on the failed count because progress is no use here: failed resources do not count as
  // progress, so it stays below 1.0.
  ASSERT_TRUE(Eventually([&] { return full->GetFailedCount() == package.mItems.size(); }));
  EXPECT_LT(full->GetProgress(), 1.0f);
  EXPECT_FALSE(folder.IsFile(package.mItems[0].mName));
}

// Follows the chunk table through Start, Stop and destruction. No downloader is added, so nothing
// is fetched and the last chunk keeps a flag of 0.
TEST(ResourceDownloaderTest, ChunkTableOfAPackage) {
  // 200000 bytes: four chunks, the last from 196608 to 199999.
  TestPackage package(200000, 1408, 2);
  TestDirectory folder;
  DownloadWorld world(package, folder.Path());
  world.Downloader().Start();
  EXPECT_EQ(world.Downloader().GetChunkCount(), 4u);
  ASSERT_NE(world.Downloader().GetChunk(3), nullptr);
  EXPECT_EQ(world.Downloader().GetChunk(3)->mFlag, 0);
  // The chunk lists the resources that touch it; of the package's two, only one reaches into the
  // last 3392 bytes.
  EXPECT_EQ(world.Downloader().GetChunk(3)->mReses.Count(), 1u);
  EXPECT_EQ(gKernel->GetResourceDownloader(), &world.Downloader());
  // Stop drops the chunk table and the full task, while the object itself can still be asked. The
  // kernel's pointer is checked for null only after the destruction.
  world.Downloader().Stop();
  EXPECT_EQ(world.Downloader().GetChunkCount(), 0u);
  EXPECT_EQ(world.Downloader().GetFullTask(), nullptr);
  world.DestroyDownloader();
  EXPECT_EQ(gKernel->GetResourceDownloader(), nullptr);
}

// Serves the same package in both forms a copy downloader accepts: a single file read by position,
// and a folder of files read by name.
TEST(ResourceDownloaderTest, CopyDownloaderReadsAFileWithBaseOffsetAndAFolder) {
  TestPackage package(3u << 20, 1409, 40);
  TestDirectory dir;
  package.WriteFile(dir.Native("pack.bin").string(), 1000);
  for (const auto& item : package.mItems) dir.Put("files/" + item.mName, package.Slice(item));
  int round = 0;
  // The number after the question mark is where the package begins in the file: a resource at
  // offset 500 is read from byte 1500.
  for (const std::u16string& from : {dir.Path("pack.bin") + u"?1000", dir.Path("files")}) {
    // Each source writes to its own folder, or the second round would find the resources of the
    // first and fetch nothing.
    const std::string out = "out" + std::to_string(++round);
    DownloadWorld world(package, dir.Path(out));
    world.Downloader().CreateCopyDownloader(from.c_str());
    world.Downloader().CreateCopyDownloader(from.c_str());
    IDownloadTask* full = world.StartFull();
    ASSERT_TRUE(Testing::WaitForTask(full));
    EXPECT_EQ(full->GetFailedCount(), 0u);
    EXPECT_EQ(MissingOrWrong(package, dir.Native(out)), std::vector<std::string>());
  }
}

// A loading task starts paused, so resources can be added before it can complete. Once resumed it
// calls back a single time and offers the contents as streams in memory.
TEST(ResourceDownloaderTest, LoadingTaskCompletesWithStreamsOnceResumed) {
  TestPackage package(400000, 1410, 6);
  TestDirectory dir;
  package.WriteFile(dir.Native("pack.bin").string());
  DownloadWorld world(package, dir.Path("out"));
  world.Downloader().Start();
  world.Downloader().CreateCopyDownloader(dir.Path("pack.bin").c_str());
  std::atomic<int> calls{0};
  // Both pointer arguments are the counter, and the callback raises it through its data pointer.
  // It is atomic, so the callback may run on another thread than the one polling it.
  IDownloadTask* task = world.Downloader().CreateLoadingTask(
      2, &calls, [](IDownloadTask*, void* data) { ++*static_cast<std::atomic<int>*>(data); }, &calls);
  task->AddResource(u"", Testing::AsciiWide(package.mItems[1].mName).c_str());
  task->AddResource(u"", Testing::AsciiWide(package.mItems[4].mName).c_str());
  EXPECT_TRUE(task->IsPaused());
  EXPECT_EQ(task->GetStream(0), nullptr);
  task->Resume();
  ASSERT_TRUE(Eventually([&] { return calls.load() == 1; }));
  // Streams are numbered in the order the resources were added, not by their place in the package:
  // stream 1 is item 4.
  ASSERT_NE(task->GetStream(1), nullptr);
  EXPECT_EQ(task->GetStream(1)->GetLength(), package.mItems[4].mLength);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(task->GetStream(1)->GetBuffer()), package.mItems[4].mLength),
            package.Slice(package.mItems[4]));
  world.Downloader().ReleaseTask(task);
  EXPECT_EQ(world.Downloader().GetLiveTasks(), 1u);  // the full task
}

// Pauses the downloaders before Start, so the task can be inspected while nothing has come, then
// resumes them and follows the counters.
TEST(ResourceDownloaderTest, PausedDownloadersWaitAndTheCountersTellWhatCame) {
  TestPackage package(500000, 1411, 5);
  TestDirectory dir;
  package.WriteFile(dir.Native("pack.bin").string());
  DownloadWorld world(package, dir.Path("out"));
  world.Downloader().CreateCopyDownloader(dir.Path("pack.bin").c_str());
  EXPECT_FALSE(world.Downloader().AreDownloadersPaused());
  world.Downloader().PauseDownloaders();
  EXPECT_TRUE(world.Downloader().AreDownloadersPaused());
  world.Downloader().Start();
  // Verbose must be on before the resource is added, because the start message is expected as soon
  // as AddResource returns.
  world.Downloader().SetVerbose(_true);
  Testing::LogCapture log;
  int value = 0;
  IDownloadTask* task = world.Downloader().CreateTask(2, &value);
  task->AddResource(u"", Testing::AsciiWide(package.mItems[2].mName).c_str());
  EXPECT_EQ(log.trace.Count(u"[DL] Start to download : res1002.bin (res1002.bin) (Normal)"), 1u);
  // Gives a downloader that ignored the pause time to fetch something; the zero below would mean
  // little without it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(world.Downloader().GetByteCount(), 0u);
  // Listed with its length and nothing finished yet.
  struct Seen {
    int count = 0;
    _long length = 0;
    // Starts at 1 so that the 0 expected below can only have been written by the callback.
    _dword finished = 1;
    _dword priority = 0;
  } seen;
  world.Downloader().EnumerateResources(
      [](StringPtr, _long length, _dword finished, void*, _dword priority, void* user) {
        Seen& s = *static_cast<Seen*>(user);
        ++s.count;
        s.length = length;
        s.finished = finished;
        s.priority = priority;
      },
      &seen);
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.length, _long(package.mItems[2].mLength));
  EXPECT_EQ(seen.finished, 0u);
  EXPECT_EQ(seen.priority, 2u);
  world.Downloader().ResumeDownloaders();
  ASSERT_TRUE(Testing::WaitForTask(task));
  // At least the resource's length, not exactly: bytes come by chunks, which can also hold parts
  // of its neighbours.
  EXPECT_GE(world.Downloader().GetByteCount(), package.mItems[2].mLength);
  EXPECT_GT(world.Downloader().GetSpeed(10), 0.0f);
  EXPECT_EQ(log.trace.Count(u"[DL] Finish resource : res1002.bin - "), 1u);
  world.Downloader().ResetByteCount();
  EXPECT_EQ(world.Downloader().GetByteCount(), 0u);
  world.Downloader().ReleaseTask(task);
}

// Sources that can never deliver: the task still ends, the lost resources
// named with their reason, the others byte-exact.
TEST(ResourceDownloaderTest, TruncatedPackageEndsWithTheUnservedResourcesFailed) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(3u << 20, 1412, 30);
  const std::size_t held = 2000000;  // past it: 416, its last range: a short 206
  TestDirectory folder;
  Testing::LogCapture log;  // outlives the downloaders' workers
  DownloadWorld world(package, folder.Path());
  const std::string id = Testing::UniqueId("short");
  // The url states the size and seed itself, so the server offers the same generated bytes as the
  // package but ends after the first 2000000.
  const std::string url = "http://127.0.0.1:" + std::to_string(Testing::HttpPort()) + "/gen/" + std::to_string(held) +
                          "/" + std::to_string(package.mSeed) + "/id=" + id + "?0";
  // One downloader: no other one's requests end the short answer's.
  world.Downloader().CreateWebDownloader(Testing::AsciiWide(url).c_str(), _null);
  IDownloadTask* full = world.StartFull();
  ASSERT_TRUE(Testing::WaitForAllDone(full, 60));
  std::size_t lost = 0;
  for (const Testing::PackageItem& item : package.mItems) {
    SCOPED_TRACE(item.mName);
    // One byte past the end is enough to lose a resource, even if it begins before; one that ends
    // exactly at byte 2000000 still arrives.
    if (item.mOffset + item.mLength > held) {
      ++lost;
      // Past its end the server answers 416 with its size: no tries.
      EXPECT_EQ(log.error.Count(u"[DL] Resource failed : " + Testing::AsciiWide(item.mName) +
                                u" (the source's package ends at byte 2000000)"),
                1u);
      EXPECT_FALSE(folder.IsFile(item.mName));
    } else {
      EXPECT_EQ(Testing::ReadFileBytes(folder.Root() / item.mName), package.Slice(item));
    }
  }
  EXPECT_EQ(full->GetFailedCount(), lost);
  EXPECT_GT(lost, 0u);
  world.DestroyDownloader();
  // Each chunk is asked for a bounded number of times.
  const std::size_t chunks = package.mSize / _CHUNK_SIZE + 1;
  EXPECT_LE(Testing::ReadServerLog(id).requests.size(), chunks * ResourceDownloader::kMaxChunkFailures);
}

// One file in the folder is five bytes longer than the manifest says. It must fail for its size
// after a limited number of tries, leave no file behind and not disturb the other eleven.
TEST(ResourceDownloaderTest, StaleFileInAFolderSourceFailsItsResourceAlone) {
  TestPackage package(1u << 20, 1413, 12);
  TestDirectory dir;
  for (const auto& item : package.mItems) dir.Put("files/" + item.mName, package.Slice(item));
  const Testing::PackageItem& stale = package.mItems[5];
  dir.Put("files/" + stale.mName, package.Slice(stale) + "older");
  Testing::LogCapture log;
  DownloadWorld world(package, dir.Path("out"));
  world.Downloader().CreateCopyDownloader(dir.Path("files").c_str());
  IDownloadTask* full = world.StartFull();
  ASSERT_TRUE(Testing::WaitForAllDone(full, 30));
  EXPECT_EQ(full->GetFailedCount(), 1u);
  EXPECT_EQ(log.error.Count(u"[DL] Resource failed : " + Testing::AsciiWide(stale.mName) + u" (size differs)"), 1u);
  EXPECT_LE(log.error.Count(u"[DL] Resource size differs : " + Testing::AsciiWide(stale.mName)),
            std::size_t(ResourceDownloader::kMaxWholeRequests));
  EXPECT_FALSE(dir.IsFile("out/" + stale.mName));
  EXPECT_EQ(MissingOrWrong(package, dir.Native("out")), std::vector<std::string>{stale.mName});
}

TEST(ResourceDownloaderTest, ResourcesWithoutASpanFailAtOnceUnderARangeSource) {
  TestPackage package(300000, 1414, 4);
  TestDirectory dir;
  package.WriteFile(dir.Native("pack.bin").string());
  Testing::LogCapture log;
  DownloadWorld world(package, dir.Path("out"));
  // The offset of -1 means the manifest knows the resource but gives it no place in the package,
  // so a source read by position cannot serve it. Its digest does not matter, as no bytes ever
  // arrive to be checked.
  world.mManifest->SetEntry(u"loose.bin", 100, -1, Digest{1, 2, 3, 4}, u"");
  world.Downloader().CreateCopyDownloader(dir.Path("pack.bin").c_str());
  world.Downloader().Start();
  IDownloadTask* task = world.Downloader().CreateTask(2, nullptr);
  for (const char16_t* name : {u"loose.bin", u"unknown.bin", u"res1001.bin"}) task->AddResource(u"", name);
  ASSERT_TRUE(Testing::WaitForAllDone(task, 5));
  EXPECT_EQ(task->GetFailedCount(), 2u);
  EXPECT_EQ(log.error.Count(u"[DL] Resource failed : loose.bin (not inside the package)"), 1u);
  EXPECT_EQ(log.error.Count(u"[DL] Resource failed : unknown.bin (not in the manifest)"), 1u);
  EXPECT_EQ(Testing::ReadFileBytes(dir.Native("out/res1001.bin")), package.Slice(package.mItems[1]));
  world.Downloader().ReleaseTask(task);
}

// Idle downloaders leave a chunk in flight alone: a slow answer is no
// failure, however many downloaders wait.
TEST(ResourceDownloaderTest, SixteenDownloadersWaitForOneSlowChunk) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(4u << 20, 1415, 40);
  // 7 * 65536 + 100 = 458852, a byte inside chunk 7; the answer that holds it is the slow one.
  const std::size_t slow = 7 * _CHUNK_SIZE + 100;
  TestDirectory folder;
  DownloadWorld world(package, folder.Path());
  const std::string id = Testing::UniqueId("drip");
  const std::string options = "id=" + id + "&drip=2048,40&drip_at=" + std::to_string(slow);
  for (int i = 0; i < 16; ++i) {
    world.Downloader().CreateWebDownloader(Testing::AsciiWide(package.Url(options) + "?0").c_str(), _null);
  }
  IDownloadTask* full = world.StartFull();
  ASSERT_TRUE(Testing::WaitForAllDone(full, 60));
  EXPECT_EQ(full->GetFailedCount(), 0u);
  EXPECT_EQ(MissingOrWrong(package, folder.Root()), std::vector<std::string>());
  world.DestroyDownloader();
  // The ranges asked that hold the slow byte: one.
  int asked = 0;
  for (const auto& request : Testing::ReadServerLog(id).requests) {
    unsigned long first = 0, last = 0;
    // Both ends of a range are inclusive, hence the two <= below. Requests without such a range
    // are not counted.
    if (std::sscanf(request.range.c_str(), "bytes=%lu-%lu", &first, &last) == 2) {
      asked += first <= slow && slow <= last ? 1 : 0;
    }
  }
  EXPECT_EQ(asked, 1);
}

// A resource fetched whole from its own url is still held to the manifest's MD5. Start is not
// called: such a resource needs no chunk table.
TEST(ResourceDownloaderTest, CorruptedWebResourceIsRefusedByTheManifestsMd5AndFetchedAgain) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(300000, 1416, 1);
  TestDirectory folder;
  Testing::LogCapture log;
  DownloadWorld world(package, folder.Path());
  // Named in the manifest with its MD5 value; fetched whole from its url.
  world.mManifest->SetEntry(u"web.bin", _dword(package.mSize), -1, Md5Stream(package.mBytes.data(), package.mSize),
                            u"");
  world.Downloader().CreateWebDownloader(u"", _null);
  const std::string id = Testing::UniqueId("webflip");
  const std::u16string url = Testing::AsciiWide(package.Url("id=" + id + "&flip=123456"));
  IDownloadTask* task = world.Downloader().CreateTask(2, nullptr);
  task->AddResource(url.c_str(), u"web.bin");
  // Adding the same resource again joins the first entry, so the task counts one and the server
  // sees no extra request for it.
  task->AddResource(url.c_str(), u"web.bin");
  EXPECT_EQ(task->GetResourceCount(), 1u);
  ASSERT_TRUE(Testing::WaitForAllDone(task, 30));
  EXPECT_EQ(task->GetFailedCount(), 0u);
  EXPECT_EQ(log.error.Count(u"[DL] Bad checksum : web.bin (" + url + u")"), 1u);
  EXPECT_EQ(Testing::ReadFileBytes(folder.Root() / "web.bin"),
            std::string(reinterpret_cast<const char*>(package.mBytes.data()), package.mSize));
  world.Downloader().ReleaseTask(task);
  world.DestroyDownloader();
  // Exactly two: the answer with the flipped byte and the good one after it.
  EXPECT_EQ(Testing::ReadServerLog(id).requests.size(), 2u);
}

// Cut answers keep the bytes they brought: only the rest is asked again.
// A flipped byte costs its resource once more, or with the package's chunk
// list its chunk alone.
TEST(ResourceDownloaderTest, CutAnswersAndAFlippedByteCostLittle) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(24u << 20, 1417, 1);
  package.mItems.clear();
  // r0 to r2 take 700000 bytes each, so r3 begins at 2100000 and holds 12 MiB, half the package.
  // From 14682912 on, pieces of 700000 follow, and the minimum shortens the last one, r18, to
  // 682912.
  for (std::uint32_t at = 0, i = 0; at < package.mSize; ++i) {
    const std::uint32_t length = i == 3 ? 12u << 20 : std::min<std::uint32_t>(700000, std::uint32_t(package.mSize) - at);
    package.mItems.push_back({"r" + std::to_string(i) + ".bin", at, length, kZeroDigest});
    at += length;
  }
  const Testing::PackageItem& big = package.mItems[3];
  // Built from the undamaged bytes. Finish comes after the last Append and before the list is
  // handed over.
  ChunkList list;
  list.Append(package.mBytes.data(), _dword(package.mSize));
  list.Finish();
  // Byte 7100000 of the package, inside r3 and in chunk 108.
  const std::string flip = "&flip=" + std::to_string(big.mOffset + 5000000);
  struct Case {
    std::string faults;
    bool chunkList;
    double most;  // bytes sent against the package
  };
  // Fetching r3 again costs half the package, about 1.5 in all, hence 1.6 for the second case.
  // With the chunk list only 64 KiB come again, so the limit of the case without a flip still
  // holds.
  for (const Case& c : {Case{"cut_every=5", false, 1.15}, Case{"cut_every=5" + flip, false, 1.6},
                        Case{"cut_every=5" + flip, true, 1.15}}) {
    SCOPED_TRACE(c.faults + (c.chunkList ? " with the chunk list" : ""));
    TestDirectory folder;
    Testing::LogCapture log;
    DownloadWorld world(package, folder.Path());
    if (c.chunkList) {
      ASSERT_TRUE(world.Downloader().SetChunkList(list));
    }
    const std::string id = Testing::UniqueId("cuts");
    for (int i = 0; i < 2; ++i) {
      world.Downloader().CreateWebDownloader(
          Testing::AsciiWide(package.Url("id=" + id + "&" + c.faults) + "?0").c_str(), _null);
    }
    IDownloadTask* full = world.StartFull();
    ASSERT_TRUE(Testing::WaitForAllDone(full, 120));
    EXPECT_EQ(full->GetFailedCount(), 0u);
    EXPECT_EQ(MissingOrWrong(package, folder.Root()), std::vector<std::string>());
    world.DestroyDownloader();
    EXPECT_LE(Testing::ReadServerLog(id).bytes, (long long)(package.mSize * c.most));
    // The flipped byte is caught by its chunk, or by its resource.
    const bool flipped = c.faults.find("flip") != std::string::npos;
    EXPECT_EQ(log.error.Count(u"[DL] Bad chunk : "), c.chunkList && flipped ? 1u : 0u);
    EXPECT_EQ(log.error.Count(u"[DL] Bad checksum : "), !c.chunkList && flipped ? 1u : 0u);
  }
}

// The list is one byte short of the package. Both sizes make five chunks, so comparing the number
// of chunks would not tell them apart; the byte counts do.
TEST(ResourceDownloaderTest, ChunkListOfAnotherPackageIsRefused) {
  TestPackage package(300000, 1418, 3);
  TestDirectory folder;
  Testing::LogCapture log;
  DownloadWorld world(package, folder.Path());
  ChunkList list;
  list.Append(package.mBytes.data(), 299999);
  list.Finish();
  EXPECT_FALSE(world.Downloader().SetChunkList(list));
  EXPECT_EQ(log.error.Count(u"[DL] Chunk list of 299999 bytes does not fit a package of 300000"), 1u);
}

}  // namespace
}  // namespace Orvex
