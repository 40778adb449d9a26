// Cleaning the game cache: a table of the install directory's files before
// and after, with the loader kept only for a script's own loader.

#include "launcher/delivery/GameCache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform/TestDirectory.h"

using namespace Orvex;
using Orvex::Testing::P;
using Orvex::Testing::TestDirectory;

namespace {

// Each row pairs a file name with its expected fate, and the tests below put the whole table on
// disk, clean the directory and compare what is left. A row added here is therefore checked with
// and without a kept loader.
struct CacheFile {
  const char* name;
  bool removed;  // by a clean without a script loader
};

const CacheFile kFiles[] = {
    {"tavrine.lod", true},        {"tavrine.oob", true},       {"MyGame.oob", true},
    {"@MyGame.oob", true},        {"MyGame.ooc", true},        {"MyGame.ood", true},
    {"orvexmclient.tmp", true},   {"orvexnotifier.exe", true}, {"mygame-old.ood", true},
    {"MYGAME2.LOD", true},        {"MyGame.Ood.ood", true},    {"mygame.txt", false},
    {"other.ood", false},         {"old-MyGame.lod", false},   {"mc.cfg", false},
    {"mcconfig.ini", false},      {"install.inf", false},      {"MyGame.exe", false},
    {"mygame.lod.bak", false},    {"hall.exe", false},
};

// Lists the top level only, directories included, so mygame-dir.ood counts as an entry.
std::set<std::string> Left(const TestDirectory& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Root())) names.insert(entry.path().filename().string());
  return names;
}

void Fill(const TestDirectory& dir) {
  for (const CacheFile& file : kFiles) dir.Put(file.name, file.name);
  // Directories are never deleted, whatever their names.
  std::filesystem::create_directories(dir.Native("mygame-dir.ood"));
}

}  // namespace

TEST(GameCacheTest, RemovesTheGameFilesAndNothingElse) {
  for (const bool keepLoader : {false, true}) {
    SCOPED_TRACE(keepLoader ? "script loader" : "downloaded loader");
    TestDirectory dir;
    Fill(dir);
    // A read-only file has to go like the others.
    dir.MakeReadOnly("MyGame.ood");

    const Array<String> removed = CleanGameCache(P(dir.Path()), u"MyGame", keepLoader);

    std::set<std::string> expected = {"mygame-dir.ood"};
    for (const CacheFile& file : kFiles) {
      // Keeping the loader spares tavrine.lod alone; MYGAME2.LOD still goes.
      const bool gone = file.removed && !(keepLoader && std::string(file.name) == "tavrine.lod");
      if (!gone) expected.insert(file.name);
    }
    EXPECT_EQ(expected, Left(dir));
    // The returned list must match the disk: 20 files and one directory, less the 10 entries left,
    // gives 11 removed, or 10 when the loader is kept.
    EXPECT_EQ(std::size(kFiles) + 1 - expected.size(), removed.Count());
  }
}

TEST(GameCacheTest, FixedNamesGoFirstInTheirOrder) {
  TestDirectory dir;
  Fill(dir);
  const Array<String> removed = CleanGameCache(P(dir.Path()), u"MyGame", false);
  const std::vector<std::u16string> first = {u"tavrine.lod", u"tavrine.oob", u"MyGame.oob", u"@MyGame.oob",
                                             u"MyGame.ooc",  u"MyGame.ood",  u"orvexmclient.tmp",
                                             u"orvexnotifier.exe"};
  // Stops the test before the loop could index past the end of a shorter list.
  ASSERT_GE(removed.Count(), first.size());
  // Only the first eight places are compared; files matched by pattern, such as mygame-old.ood,
  // may follow in any order.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], removed[_dword(i)].Str()) << i;
}

TEST(GameCacheTest, WithoutAGameNameOnlyTheSharedFilesGo) {
  TestDirectory dir;
  Fill(dir);
  CleanGameCache(P(dir.Path()), u"", false);
  const std::set<std::string> left = Left(dir);
  EXPECT_EQ(0u, left.count("tavrine.lod"));
  EXPECT_EQ(0u, left.count("orvexnotifier.exe"));
  // Without a name every pack would match: none is touched.
  EXPECT_EQ(1u, left.count("other.ood"));
  EXPECT_EQ(1u, left.count("MyGame.ood"));
}

TEST(GameCacheTest, AMissingDirectoryIsNoError) {
  TestDirectory dir;
  // The path is never created, so the clean must return an empty list.
  EXPECT_EQ(0u, CleanGameCache(P(dir.Path("missing")), u"MyGame", false).Count());
}
