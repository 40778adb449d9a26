#include "engine/storage/DiskStream.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/TestDirectory.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Bytes;
using Orvex::Testing::HeldStream;
using Orvex::Testing::P;
using Orvex::Testing::TestDirectory;

// A file of its own: ranges read from it, the whole read at once, a short
// read fails.
TEST(DiskStream, ReadsRangesOfItsFile) {
  TestDirectory dir;
  dir.Put("a.txt", "0123456789");
  File file;
  ASSERT_TRUE(file.OpenForRead(P(dir.Path("a.txt"))));
  HeldStream stream(new DiskStream(nullptr, u"A.TXT", static_cast<File&&>(file), kZeroDigest));
  EXPECT_FALSE(file.IsOpen());  // the stream owns it now
  EXPECT_EQ(10u, stream->GetLength());
  EXPECT_EQ(nullptr, stream->GetBuffer());
  char out[4];
  ASSERT_TRUE(stream->Read(out, 4, 6));
  EXPECT_EQ("6789", std::string(out, 4));
  EXPECT_FALSE(stream->Read(out, 4, 7));
  NamedByteBuffer all;
  ASSERT_TRUE(stream->ReadAll(all, _true));
  EXPECT_EQ("0123456789", Bytes(all));
  EXPECT_FALSE(stream->Write("x", 1, 0));  // opened for reading only
}

// Writing past the end makes the resource longer; the file holds the bytes.
TEST(DiskStream, WritesGrowTheResource) {
  TestDirectory dir;
  dir.Put("b.bin", "abc");
  File file;
  ASSERT_TRUE(file.OpenForUpdate(P(dir.Path("b.bin"))));
  {
    HeldStream stream(new DiskStream(nullptr, u"b", static_cast<File&&>(file), kZeroDigest));
    EXPECT_TRUE(stream->Write("XYZW", 4, 2));
    EXPECT_EQ(6u, stream->GetLength());
    EXPECT_FALSE(stream->Write("x", 2, 0xFFFFFFFFu));
    EXPECT_EQ(6u, stream->GetLength());
  }
  EXPECT_EQ("abXYZW", dir.Get("b.bin"));
}
