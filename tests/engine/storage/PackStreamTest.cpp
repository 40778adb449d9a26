#include "engine/storage/PackStream.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/TestDirectory.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Bytes;
using Orvex::Testing::HeldStream;
using Orvex::Testing::P;
using Orvex::Testing::TestDirectory;

// A range of a shared file: reads stay inside it, whatever the file holds around it.
TEST(PackStream, ReadsOnlyItsRange) {
  TestDirectory dir;
  dir.Put("pack", "HEADERresourceTRAILER");
  File file;
  ASSERT_TRUE(file.OpenForRead(P(dir.Path("pack"))));
  HeldStream stream(new PackStream(nullptr, u"r", &file, 6, 8, Digest{9, 9, 9, 9}, DataKey()));
  NamedByteBuffer all;
  ASSERT_TRUE(stream->ReadAll(all, _false));
  EXPECT_EQ("resource", Bytes(all));
  char out[8] = {};
  EXPECT_FALSE(stream->Read(out, 2, 7));
  EXPECT_FALSE(stream->Read(out, 1, 0xFFFFFFFFu));
  ASSERT_TRUE(stream->Read(out, 3, 5));
  EXPECT_EQ("rce", std::string(out, 3));
  EXPECT_TRUE(file.IsOpen());  // not the stream's to close
}

// Under a data key the stored bytes are masked, reads unmask them, and a
// write through the stream reads back as written.
TEST(PackStream, DataKeyMasksStoredBytes) {
  TestDirectory dir;
  const DataKey key(u"key");
  std::string stored = "0123456789abcdef";
  key.Apply(stored.data(), _dword(stored.size()), 0);
  dir.Put("pack", "__" + stored);
  File file;
  ASSERT_TRUE(file.OpenForUpdate(P(dir.Path("pack"))));
  {
    HeldStream stream(new PackStream(nullptr, u"r", &file, 2, 16, kZeroDigest, key));
    char out[6];
    ASSERT_TRUE(stream->Read(out, 6, 9));
    EXPECT_EQ("9abcde", std::string(out, 6));
    ASSERT_TRUE(stream->Write("WXYZ", 4, 10));
    NamedByteBuffer all;
    ASSERT_TRUE(stream->ReadAll(all, _false));
    EXPECT_EQ("0123456789WXYZef", Bytes(all));
    EXPECT_FALSE(stream->Write("toolong", 7, 10));
  }
  file.Close();
  const std::string onDisk = dir.Get("pack");
  EXPECT_EQ("YZ", onDisk.substr(2 + 12, 2));  // bytes 12, 13 of the resource: stored plain
  EXPECT_NE("WX", onDisk.substr(2 + 10, 2));  // bytes 10, 11: stored masked
}
