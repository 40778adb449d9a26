/*
 * Checks how changing, entering and resolving directories act on the process's current directory,
 * with a scratch directory as the ground. Both tests first move into the scratch root, so the
 * relative paths that follow resolve inside it. Results are compared as UTF-16 text with
 * backslashes, and a guard object puts the original current directory back even when an assertion
 * ends the test early.
 */
#include "engine/platform/WorkingDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/ProcessInfo.h"
#include "engine/platform/TestDirectory.h"

using namespace Orvex;
using Orvex::Testing::TestDirectory;

namespace {

// The pointer is borrowed from the string. A temporary passed here lives until the end of the full
// expression, long enough for the call that takes the pointer.
const char16_t* P(const std::u16string& path) { return path.c_str(); }

// Puts the test program's current directory back.
class KeepCurrentDirectory {
 public:
  KeepCurrentDirectory() : mSaved(std::filesystem::current_path()) {}
  ~KeepCurrentDirectory() { std::filesystem::current_path(mSaved); }

 private:
  std::filesystem::path mSaved;
};

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) c = FoldLower(c);
  return text;
}

// Natively the system's texts separate with '/'.
std::u16string Text(const String& path) {
  std::u16string text(path.Str());
  for (char16_t& c : text) {
    if (c == u'/') c = u'\\';
  }
  return text;
}

}  // namespace

TEST(WorkingDirectory, EnterCreatesAndReturnsThePrevious) {
  KeepCurrentDirectory keep;
  TestDirectory dir;
  ASSERT_TRUE(ChangeDirectory(P(dir.Path())));
  EXPECT_EQ(dir.Path(), Text(CurrentDirectory()));

  String previous = EnterDirectory(P(dir.Path("a/b")));
  EXPECT_EQ(dir.Path(), Text(previous));
  EXPECT_EQ(dir.Path("a/b"), Text(CurrentDirectory()));

  // Where nothing can be created the current directory stays.
  dir.Put("a/b/file", "");
  // A plain file cannot have a directory below it, so creation fails, yet the call still returns
  // the directory it started from.
  previous = EnterDirectory(u"file\\sub");
  EXPECT_EQ(dir.Path("a/b"), Text(previous));
  EXPECT_EQ(dir.Path("a/b"), Text(CurrentDirectory()));
  EXPECT_FALSE(ChangeDirectory(u""));
  EXPECT_FALSE(ChangeDirectory(u"missing"));
}

TEST(WorkingDirectory, AbsoluteIsLowerCaseWithoutTrailingSeparators) {
  KeepCurrentDirectory keep;
  TestDirectory dir;
  ASSERT_TRUE(ChangeDirectory(P(dir.Path())));
  const std::u16string expected = Lower(dir.Path("New/Sub"));
  // Mixed case and a trailing separator go in; the scratch root followed by new\sub comes out,
  // with the root lower-cased too.
  EXPECT_EQ(expected, Text(AbsoluteDirectory(u"New\\Sub\\")));
  EXPECT_TRUE(dir.IsDirectory("New/Sub"));
  EXPECT_EQ(dir.Path(), Text(CurrentDirectory()));  // left again
  EXPECT_EQ(Lower(dir.Path()), Text(AbsoluteDirectory(u"")));

  // A directory that cannot be made has no full form (not the current one).
  dir.Put("file", "");
  EXPECT_TRUE(AbsoluteDirectory(u"file\\sub").IsEmpty());
  EXPECT_EQ(dir.Path(), Text(CurrentDirectory()));
}
