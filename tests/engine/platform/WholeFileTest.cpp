#include "engine/platform/WholeFile.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/File.h"
#include "engine/platform/TestDirectory.h"

using namespace Orvex;
using Orvex::Testing::P;
using Orvex::Testing::TestDirectory;

namespace {
std::string Bytes(const ByteBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}
}  // namespace

// The buffer becomes exactly the file, named after its path; a 0-byte file
// is an empty buffer, not a failure.
TEST(WholeFile, ReadGivesExactlyTheFile) {
  TestDirectory dir;
  dir.Put("f.bin", std::string("a\0b\xFF", 4));
  dir.Put("empty", "");
  NamedByteBuffer buffer;
  ASSERT_TRUE(ReadWholeFile(P(dir.Path("f.bin")), buffer));
  EXPECT_EQ(std::string("a\0b\xFF", 4), Bytes(buffer));
  EXPECT_EQ(dir.Path("f.bin"), std::u16string(buffer.Name().Str()));

  ASSERT_TRUE(ReadWholeFile(P(dir.Path("empty")), buffer));
  EXPECT_EQ(0u, buffer.Size());
  EXPECT_EQ(nullptr, buffer.Data());
  EXPECT_EQ(dir.Path("empty"), std::u16string(buffer.Name().Str()));

  EXPECT_FALSE(ReadWholeFile(P(dir.Path("missing")), buffer));
  EXPECT_FALSE(ReadWholeFile(P(dir.Path()), buffer));
  EXPECT_FALSE(ReadWholeFile(u"", buffer));
}

// Reading whole starts at the beginning wherever the file stands.
TEST(WholeFile, ReadWholeStartsAtTheBeginning) {
  TestDirectory dir;
  dir.Put("f.txt", "0123456789");
  File file;
  NamedByteBuffer buffer;
  EXPECT_FALSE(file.ReadWhole(buffer));  // closed
  ASSERT_TRUE(file.OpenForRead(P(dir.Path("f.txt"))));
  ASSERT_TRUE(file.Seek(7));
  ASSERT_TRUE(file.ReadWhole(buffer));
  EXPECT_EQ("0123456789", Bytes(buffer));
  EXPECT_TRUE(buffer.Name().IsEmpty());
}

// Writing over a longer file leaves exactly the new bytes; a read-only file
// is written too; missing directories are made.
TEST(WholeFile, WriteLeavesExactlyTheNewLength) {
  TestDirectory dir;
  dir.Put("f.txt", "a much longer old content");
  dir.MakeReadOnly("f.txt");
  EXPECT_TRUE(WriteWholeFile(P(dir.Path("f.txt")), "short", 5));
  EXPECT_EQ("short", dir.Get("f.txt"));
  EXPECT_TRUE(WriteWholeFile(P(dir.Path("f.txt")), "", 0));
  EXPECT_EQ("", dir.Get("f.txt"));
  EXPECT_TRUE(dir.IsFile("f.txt"));

  Array<_byte> bytes;
  for (_byte b : {0x00, 0xFF, 0x10}) bytes.Add(b);
  EXPECT_TRUE(WriteWholeFile(P(dir.Path("new/dir/g.bin")), bytes));
  EXPECT_EQ(std::string("\x00\xFF\x10", 3), dir.Get("new/dir/g.bin"));

  EXPECT_FALSE(WriteWholeFile(P(dir.Path()), "x", 1));  // a directory
  EXPECT_FALSE(WriteWholeFile(u"", "x", 1));
}

TEST(WholeFile, CompareLooksAtEveryBlock) {
  TestDirectory dir;
  std::string big(3 * 65536 + 17, 'q');
  dir.Put("a", big);
  dir.Put("b", big);
  EXPECT_TRUE(CompareFiles(P(dir.Path("a")), P(dir.Path("b"))));
  big[2 * 65536 + 5] = 'r';  // differs in the third block only
  dir.Put("b", big);
  EXPECT_FALSE(CompareFiles(P(dir.Path("a")), P(dir.Path("b"))));
  dir.Put("c", big + "x");
  EXPECT_FALSE(CompareFiles(P(dir.Path("b")), P(dir.Path("c"))));
  dir.Put("e1", "");
  dir.Put("e2", "");
  EXPECT_TRUE(CompareFiles(P(dir.Path("e1")), P(dir.Path("e2"))));
  EXPECT_FALSE(CompareFiles(P(dir.Path("e1")), P(dir.Path("missing"))));
  EXPECT_FALSE(CompareFiles(P(dir.Path()), P(dir.Path())));
}
