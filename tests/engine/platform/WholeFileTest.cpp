/*
 * Checks WriteWholeFile and CompareFiles on real files: a TestDirectory sets up and reads back the
 * contents, and the functions get wide paths into it.
 */
#include "engine/platform/WholeFile.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/TestDirectory.h"

using namespace Orvex;
using Orvex::Testing::TestDirectory;

namespace {
// The pointer lasts only as long as the string. A temporary path survives until the end of the
// full statement, so use the result inside the call and do not store it.
const char16_t* P(const std::u16string& path) { return path.c_str(); }
}  // namespace

// Writing over a longer file leaves exactly the new bytes; a read-only file
// is written too; missing directories are made.
TEST(WholeFile, WriteLeavesExactlyTheNewLength) {
  TestDirectory dir;
  dir.Put("f.txt", "a much longer old content");
  dir.MakeReadOnly("f.txt");
  EXPECT_TRUE(WriteWholeFile(P(dir.Path("f.txt")), "short", 5));
  EXPECT_EQ("short", dir.Get("f.txt"));
  // Writing zero bytes empties the file but does not remove it.
  EXPECT_TRUE(WriteWholeFile(P(dir.Path("f.txt")), "", 0));
  EXPECT_EQ("", dir.Get("f.txt"));
  EXPECT_TRUE(dir.IsFile("f.txt"));

  Array<_byte> bytes;
  for (_byte b : {0x00, 0xFF, 0x10}) bytes.Add(b);
  EXPECT_TRUE(WriteWholeFile(P(dir.Path("new/dir/g.bin")), bytes));
  // The length is given because the first byte is zero and would end a plain C string.
  EXPECT_EQ(std::string("\x00\xFF\x10", 3), dir.Get("new/dir/g.bin"));

  EXPECT_FALSE(WriteWholeFile(P(dir.Path()), "x", 1));  // a directory
  EXPECT_FALSE(WriteWholeFile(u"", "x", 1));
}

TEST(WholeFile, CompareLooksAtEveryBlock) {
  TestDirectory dir;
  // Three full blocks and a tail of 17 bytes.
  std::string big(3 * 65536 + 17, 'q');
  dir.Put("a", big);
  dir.Put("b", big);
  EXPECT_TRUE(CompareFiles(P(dir.Path("a")), P(dir.Path("b"))));
  big[2 * 65536 + 5] = 'r';  // differs in the third block only
  dir.Put("b", big);
  EXPECT_FALSE(CompareFiles(P(dir.Path("a")), P(dir.Path("b"))));
  // Same beginning, one byte longer.
  dir.Put("c", big + "x");
  EXPECT_FALSE(CompareFiles(P(dir.Path("b")), P(dir.Path("c"))));
  dir.Put("e1", "");
  dir.Put("e2", "");
  EXPECT_TRUE(CompareFiles(P(dir.Path("e1")), P(dir.Path("e2"))));
  EXPECT_FALSE(CompareFiles(P(dir.Path("e1")), P(dir.Path("missing"))));
  // A directory does not even equal itself.
  EXPECT_FALSE(CompareFiles(P(dir.Path()), P(dir.Path())));
}
