/*
 * Runs the existence queries and the remove, copy and move functions on real files in a directory
 * made fresh for each test. TestDirectory prepares the files and, outside the existence test, also
 * reads the outcome back through the standard library, so the engine's operations aren't judged by
 * its own queries. Paths reach the engine as UTF-16 text with backslash separators.
 */
#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/TestDirectory.h"

using namespace Orvex;
using Orvex::Testing::TestDirectory;

namespace {
// The pointer lasts only as long as the string, so a temporary from dir.Path must be used within
// the same full expression.
const char16_t* P(const std::u16string& path) { return path.c_str(); }
}  // namespace

TEST(FileSystem, ExistenceTellsFilesFromDirectories) {
  TestDirectory dir;
  dir.Put("f", "");
  EXPECT_TRUE(FileExists(P(dir.Path("f"))));
  EXPECT_FALSE(DirectoryExists(P(dir.Path("f"))));
  EXPECT_TRUE(DirectoryExists(P(dir.Path())));
  EXPECT_FALSE(FileExists(P(dir.Path())));
  EXPECT_FALSE(FileExists(P(dir.Path("missing"))));
  EXPECT_FALSE(DirectoryExists(P(dir.Path("missing"))));
  EXPECT_FALSE(FileExists(u""));
  EXPECT_FALSE(DirectoryExists(u""));
}

TEST(FileSystem, RemoveFileClearsReadOnlyFirst) {
  TestDirectory dir;
  dir.Put("ro", "x");
  dir.MakeReadOnly("ro");
  EXPECT_TRUE(RemoveFile(P(dir.Path("ro"))));
  EXPECT_FALSE(dir.IsFile("ro"));
  EXPECT_FALSE(RemoveFile(P(dir.Path("ro"))));
  EXPECT_FALSE(RemoveFile(u""));
}

TEST(FileSystem, CopyMakesTheTargetDirectoryAndReplaces) {
  TestDirectory dir;
  dir.Put("src", "new content");
  // The old target is longer, 25 bytes against 11, so a copy that overwrote without truncating
  // would leave a tail.
  dir.Put("out/old", "a much longer old content");
  EXPECT_TRUE(CopyFileTo(P(dir.Path("src")), P(dir.Path("deep/er/copy"))));
  EXPECT_EQ("new content", dir.Get("deep/er/copy"));
  EXPECT_TRUE(CopyFileTo(P(dir.Path("src")), P(dir.Path("out/old"))));
  EXPECT_EQ("new content", dir.Get("out/old"));
  EXPECT_EQ("new content", dir.Get("src"));
}

// Copying or moving needs a file as the source: a directory or a missing
// file fails and creates nothing.
TEST(FileSystem, CopyAndMoveRefuseDirectoriesAsSource) {
  TestDirectory dir;
  dir.Put("folder/inside", "x");
  for (auto operation : {&CopyFileTo, &MoveFileTo}) {
    EXPECT_FALSE(operation(P(dir.Path("folder")), P(dir.Path("target/t"))));
    EXPECT_FALSE(operation(P(dir.Path("missing")), P(dir.Path("target/t"))));
    EXPECT_FALSE(std::filesystem::exists(dir.Native("target")));
    EXPECT_EQ("x", dir.Get("folder/inside"));
  }
}

TEST(FileSystem, CopyOntoItselfKeepsTheFile) {
  TestDirectory dir;
  dir.Put("same", "content");
  // Emptying the target before reading the source would destroy the only copy here, so both the
  // result and the content are checked.
  EXPECT_FALSE(CopyFileTo(P(dir.Path("same")), P(dir.Path("same"))));
  EXPECT_EQ("content", dir.Get("same"));
}

TEST(FileSystem, MoveReplacesAnExistingTarget) {
  TestDirectory dir;
  dir.Put("src", "moved");
  dir.Put("dst", "replaced and longer");
  EXPECT_TRUE(MoveFileTo(P(dir.Path("src")), P(dir.Path("dst"))));
  EXPECT_FALSE(dir.IsFile("src"));
  EXPECT_EQ("moved", dir.Get("dst"));
  EXPECT_TRUE(MoveFileTo(P(dir.Path("dst")), P(dir.Path("new/dir/dst"))));
  EXPECT_EQ("moved", dir.Get("new/dir/dst"));
}
