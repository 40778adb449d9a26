/*
 * Runs download tasks through the downloader of a DownloadWorld and compares them with a generated
 * package. Two tests fetch from the HTTP test server and poll or wait until the task is complete;
 * the other two only check bookkeeping: names, priorities, shared resources and package groups. A
 * task comes from CreateTask, is filled with resources and goes back through ReleaseTask.
 */
#include "engine/storage/DownloadTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/TestDirectory.h"
#include "engine/storage/DownloadTestSupport.h"

namespace Orvex {
namespace {

std::u16string Text(const String& text) { return std::u16string(text.Str(), text.Length()); }

using Testing::DownloadWorld;
using Testing::TestDirectory;
using Testing::TestPackage;

TEST(DownloadTaskTest, ProgressRisesAndReachesOneOnlyWithEveryResourceStored) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(4u << 20, 1501, 50);
  TestDirectory folder;
  DownloadWorld world(package, folder.Path());
  const std::string id = Testing::UniqueId("progress");
  world.Downloader().CreateWebDownloader(Testing::AsciiWide(package.Url("id=" + id + "&drip=16384,2") + "?0").c_str(),
                                         _null);
  world.Downloader().Start();
  IDownloadTask* task = world.Downloader().CreateTask(1, nullptr);
  EXPECT_EQ(task->AddAllResources(), package.mItems.size());
  EXPECT_EQ(task->GetTotalLength(), package.mSize);
  float last = 0.0f;
  int steps = 0;
  bool done = false;
  // At most 3000 polls with 10 ms of sleep each, so a stuck download ends the test after roughly
  // 30 seconds instead of hanging it.
  for (int i = 0; i < 3000 && !done; ++i) {
    const float progress = task->GetProgress();
    EXPECT_GE(progress, last);
    // Counts only rises seen strictly below 1. More than three are demanded at the end, so
    // progress jumping straight from 0 to 1 would fail.
    if (progress > last && progress < 1.0f) ++steps;
    last = progress;
    // The exact comparison works because a running task is held at or below kRunningMax. Files and
    // totals are checked at the very poll that first sees 1, so completion may not be announced
    // before the last resource is stored.
    if (progress == 1.0f) {
      done = true;
      EXPECT_EQ(Testing::MissingOrWrong(package, folder.Root()), std::vector<std::string>());
      EXPECT_EQ(task->GetFinishedCount(), package.mItems.size());
      EXPECT_EQ(task->GetFinishedLength(), package.mSize);
    } else {
      EXPECT_LE(progress, DownloadTask::kRunningMax);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_TRUE(done);
  EXPECT_GT(steps, 3);
  Array<String> unfinished;
  task->GetUnfinishedUrls(unfinished);
  EXPECT_EQ(unfinished.Count(), 0u);
  world.Downloader().ReleaseTask(task);
}

TEST(DownloadTaskTest, UnknownLengthCountsAsZeroUntilItsBytesArrive) {
  ORVEX_REQUIRE_HTTP_SERVER();
  TestPackage package(5000, 1502, 1);
  TestDirectory folder;
  DownloadWorld world(package, folder.Path());
  const std::string id = Testing::UniqueId("unknown");
  world.Downloader().CreateWebDownloader(u"", _null);
  IDownloadTask* task = world.Downloader().CreateTask(2, nullptr);
  const std::u16string url = Testing::AsciiWide(package.Url("id=" + id + "&stall=400"));
  task->AddResource(url.c_str(), u"");
  // With the length unknown, progress has to stay at 0 and not count the -1 into the total.
  EXPECT_EQ(task->GetResourceLength(0), -1);
  EXPECT_EQ(task->GetProgress(), 0.0f);
  ASSERT_TRUE(Testing::WaitForTask(task));
  EXPECT_EQ(task->GetProgress(), 1.0f);
  EXPECT_EQ(task->GetResourceLength(0), 5000);
  // One request is enough: the length is learned from the download itself, without a separate
  // query.
  EXPECT_EQ(Testing::ReadServerLog(id).requests.size(), 1u);
  world.Downloader().ReleaseTask(task);
}

TEST(DownloadTaskTest, NamesPrioritiesAndDuplicates) {
  TestPackage package(300000, 1503, 4);
  TestDirectory folder;
  DownloadWorld world(package, folder.Path());
  IDownloadTask* task = world.Downloader().CreateTask(1, nullptr);
  task->SetName(u"Maps");
  // A second name differing only in case leaves the first one in place.
  task->SetName(u"MAPS");
  EXPECT_EQ(Text(task->GetName()), u"Maps");
  task->AddResource(u"", u"RES1001.bin");
  // Names are matched without regard to case, so this is the same resource and the count stays at
  // one. Its length is already known from the package before anything is downloaded.
  task->AddResource(u"", u"res1001.bin");
  EXPECT_EQ(task->GetResourceCount(), 1u);
  EXPECT_EQ(task->GetResourceLength(0), _long(package.mItems[1].mLength));
  // An index past the end gives an empty text instead of failing.
  EXPECT_EQ(Text(task->GetResourceUrl(5)), u"");
  task->SetPriority(3);
  EXPECT_EQ(task->GetPriority(), 3u);
  // Another task shares the resource; releasing one keeps it for the other.
  IDownloadTask* other = world.Downloader().CreateTask(0, nullptr);
  other->AddResource(u"", u"res1001.bin");
  // ReleaseTask also sets the caller's pointer to null. The resource lives on because the other
  // task still refers to it.
  world.Downloader().ReleaseTask(task);
  EXPECT_EQ(task, nullptr);
  EXPECT_EQ(other->GetResourceLength(0), _long(package.mItems[1].mLength));
  EXPECT_EQ(world.Downloader().GetLiveTasks(), 1u);
  world.Downloader().ReleaseTask(other);
  EXPECT_EQ(world.Downloader().GetLiveTasks(), 0u);
}

// Package fields name groups split at ':': a manifest holding them loads,
// and a group adds exactly its entries.
TEST(DownloadTaskTest, GroupsOfThePackageFieldLoadAndAddTheirResources) {
  TestPackage package(300000, 1504, 1);
  TestDirectory folder;
  DownloadWorld world(package, folder.Path());
  const std::string md5 = "|00000000000000000000000000000000|#";
  // The last field holds the groups. a.bin is in two of them; c.bin has spaces around its names
  // and NEEDED in capitals, which must still match "needed"; d.bin's "needed.ood" is a different
  // group, since whole names are compared.
  const std::string text = "v2|#\r\n" "a.bin" + md5 + "0|10|pack.ood:needed\r\n" "b.bin" + md5 +
                           "10|10|pack.ood\r\n" "c.bin" + md5 + "20|10|extra : NEEDED \r\n" "d.bin" + md5 +
                           "30|10|needed.ood\r\n";
  ByteBuffer bytes;
  ASSERT_TRUE(bytes.Attach(text.data(), _dword(text.size()), _true));
  ASSERT_TRUE(world.mManifest->LoadText(bytes));
  EXPECT_EQ(world.mManifest->GetEntryCount(), 4u);
  struct Case {
    const char16_t* group;
    std::vector<std::u16string> urls;
  };
  // "need" is only the beginning of a group name and must add nothing.
  for (const Case& c : {Case{u"needed", {u"a.bin", u"c.bin"}}, Case{u"pack.ood", {u"a.bin", u"b.bin"}},
                        Case{u"extra", {u"c.bin"}}, Case{u"need", {}}}) {
    SCOPED_TRACE(std::string(c.group, c.group + std::char_traits<char16_t>::length(c.group)));
    IDownloadTask* task = world.Downloader().CreateTask(1, nullptr);
    // AddNeededResources takes no name, yet has to pick the entries of the group "needed": a.bin
    // and c.bin, so it returns 2.
    const _dword added = std::u16string(c.group) == u"needed" ? task->AddNeededResources()
                                                                : task->AddResourcesOfGroup(c.group);
    EXPECT_EQ(added, c.urls.size());
    Array<String> urls;
    task->GetAllUrls(urls);
    std::vector<std::u16string> got;
    for (_dword i = 0; i < urls.Count(); ++i) got.push_back(Text(urls[i]));
    // Compares order as well as content: the urls come back in the order of the manifest's lines.
    EXPECT_EQ(got, c.urls);
    world.Downloader().ReleaseTask(task);
  }
}

}  // namespace
}  // namespace Orvex
