#include "engine/platform/Directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/TestDirectory.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Orvex;
using Orvex::Testing::TestDirectory;

namespace {

const char16_t* P(const std::u16string& path) { return path.c_str(); }

struct Seen {
  std::vector<std::u16string> names;
  static void Collect(StringPtr name, void* argument, void* userData) {
    auto* seen = static_cast<Seen*>(argument);
    seen->names.emplace_back(name.Str());
    EXPECT_EQ(reinterpret_cast<void*>(0x5EED), userData);
  }
};

// A symbolic link to a directory; false where the system offers none.
bool LinkDirectory(const std::filesystem::path& target, const std::filesystem::path& link) {
#ifdef _WIN32
  return ::CreateSymbolicLinkW(link.wstring().c_str(), target.wstring().c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
#else
  std::error_code error;
  std::filesystem::create_directory_symlink(target, link, error);
  return !error;
#endif
}

std::vector<std::u16string> Files(StringPtr directory, bool recursive, _dword* count) {
  Seen seen;
  *count = EnumerateFiles(directory, recursive, Seen::Collect, &seen, reinterpret_cast<void*>(0x5EED));
  return seen.names;
}

}  // namespace

TEST(Directory, MakeCreatesEveryMissingLevel) {
  TestDirectory dir;
  std::filesystem::create_directory(dir.Native("a"));
  EXPECT_TRUE(MakeDirectory(P(dir.Path("a/b/c"))));
  EXPECT_TRUE(dir.IsDirectory("a/b/c"));
  EXPECT_TRUE(MakeDirectory(P(dir.Path("a/b/c"))));  // existing: at once

  // Trailing and doubled separators, '/' as well as '\\'.
  std::u16string mixed = dir.Path("x") + u"/y\\\\z\\";
  EXPECT_TRUE(MakeDirectory(P(mixed)));
  EXPECT_TRUE(dir.IsDirectory("x/y/z"));
}

TEST(Directory, MakeRefusesWhatCannotBeCreated) {
  TestDirectory dir;
  EXPECT_FALSE(MakeDirectory(u""));
  dir.Put("file", "in the way");
  EXPECT_FALSE(MakeDirectory(P(dir.Path("file/sub"))));
  EXPECT_FALSE(MakeDirectory(P(dir.Path("file"))));
  EXPECT_EQ("in the way", dir.Get("file"));
}

// A bare drive name succeeds without looking at the disk: no such drive
// exists, and nothing is created anywhere.
TEST(Directory, BareDriveNamesSucceed) {
  for (const char16_t* drive : {u"q:", u"Q:", u"d:"}) EXPECT_TRUE(MakeDirectory(drive)) << drive[0];
  EXPECT_FALSE(std::filesystem::exists("q:"));
  EXPECT_TRUE(MakeParentDirectories(u"q:\\file.txt"));
  EXPECT_TRUE(MakeParentDirectories(u"file.txt"));
}

// The files of a directory come before those of its subdirectories, with
// names relative to the start.
TEST(Directory, RecursiveEnumerationOrder) {
  TestDirectory dir;
  dir.Put("a", "1");
  dir.Put("s/b", "2");
  dir.Put("s/t/c", "3");
  _dword count = 0;
  EXPECT_EQ((std::vector<std::u16string>{u"a", u"s\\b", u"s\\t\\c"}), Files(P(dir.Path()), true, &count));
  EXPECT_EQ(3u, count);

  EXPECT_EQ((std::vector<std::u16string>{u"a"}), Files(P(dir.Path() + u"\\/\\"), false, &count));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(3u, EnumerateFiles(P(dir.Path()), true, nullptr, nullptr, nullptr));  // counting only

  EXPECT_TRUE(Files(u"", true, &count).empty());
  EXPECT_EQ(0u, count);
  EXPECT_TRUE(Files(u"\\", false, &count).empty());  // trimmed to nothing
  EXPECT_TRUE(Files(P(dir.Path("missing")), true, &count).empty());
  EXPECT_EQ(0u, count);
}

TEST(Directory, EnumerateDirectoriesStaysAtTheTop) {
  TestDirectory dir;
  dir.Put("f", "");
  dir.Put("s/t/c", "");
  Seen seen;
  EXPECT_EQ(1u, EnumerateDirectories(P(dir.Path() + u"\\"), Seen::Collect, &seen, reinterpret_cast<void*>(0x5EED)));
  EXPECT_EQ((std::vector<std::u16string>{u"s"}), seen.names);
}

TEST(Directory, RemoveTakesEverythingInside) {
  TestDirectory dir;
  dir.Put("tree/a", "1");
  dir.Put("tree/s/b", "2");
  dir.Put("tree/s/t/c", "3");
  dir.MakeReadOnly("tree/s/t/c");
  EXPECT_TRUE(RemoveDirectoryTree(P(dir.Path("tree"))));
  EXPECT_FALSE(std::filesystem::exists(dir.Native("tree")));

  EXPECT_FALSE(RemoveDirectoryTree(u""));
  EXPECT_FALSE(RemoveDirectoryTree(P(dir.Path("tree"))));  // gone
  dir.Put("plain", "keep");
  EXPECT_FALSE(RemoveDirectoryTree(P(dir.Path("plain"))));
  EXPECT_EQ("keep", dir.Get("plain"));
}

// A link inside the tree goes, what it points at stays; a link back up the
// tree does not send the walk round in circles.
TEST(Directory, RemoveLeavesLinkedDirectoriesAlone) {
  TestDirectory dir;
  dir.Put("outside/precious", "mine");
  dir.Put("tree/file", "");
  if (!LinkDirectory(dir.Native("outside"), dir.Native("tree/link"))) GTEST_SKIP() << "no directory links here";
  ASSERT_TRUE(LinkDirectory(dir.Native("tree"), dir.Native("tree/loop")));
  _dword count = 0;
  EXPECT_EQ((std::vector<std::u16string>{u"file"}), Files(P(dir.Path("tree")), true, &count));
  EXPECT_TRUE(RemoveDirectoryTree(P(dir.Path("tree"))));
  EXPECT_FALSE(std::filesystem::exists(dir.Native("tree")));
  EXPECT_EQ("mine", dir.Get("outside/precious"));
}
