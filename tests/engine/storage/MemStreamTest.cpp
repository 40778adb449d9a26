#include "engine/storage/MemStream.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/Memory.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Bytes;
using Orvex::Testing::HeldStream;

// The first write on an empty stream sizes it; later writes must fit.
TEST(MemStream, FirstWriteSizesTheStream) {
  HeldStream stream(new MemStream(nullptr, u"x", nullptr, 0, kZeroDigest));
  EXPECT_EQ(0u, stream->GetLength());
  EXPECT_EQ(nullptr, stream->GetBuffer());
  char out[10];
  EXPECT_FALSE(stream->Read(out, 0, 0));  // no data yet

  EXPECT_TRUE(stream->Write("0123456789", 10, 0));
  EXPECT_EQ(10u, stream->GetLength());
  EXPECT_FALSE(stream->Write("abcde", 5, 6));
  EXPECT_TRUE(stream->Write("abcd", 4, 6));
  ASSERT_TRUE(stream->Read(out, 10, 0));
  EXPECT_EQ("012345abcd", std::string(out, 10));
  EXPECT_EQ("012345abcd", std::string(reinterpret_cast<char*>(stream->GetBuffer()), 10));

  // A first write away from offset 0 sizes the stream by its length only.
  HeldStream other(new MemStream(nullptr, u"y", nullptr, 0, kZeroDigest));
  EXPECT_FALSE(other->Write("abc", 3, 1));
  EXPECT_EQ(3u, other->GetLength());
}

// Reads outside the data fail and leave the caller's buffer alone.
TEST(MemStream, OutOfRangeReadsChangeNothing) {
  void* block = SharedAllocate("abcdef", 6);
  HeldStream stream(new MemStream(nullptr, u"x", block, 6, kZeroDigest));
  SharedRelease(block);
  struct Case {
    _dword length, offset;
    bool ok;
  } cases[] = {{6, 0, true}, {0, 6, true}, {1, 5, true}, {7, 0, false}, {1, 6, false}, {2, 0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    char out[8] = "-------";
    EXPECT_EQ(c.ok, bool(stream->Read(out, c.length, c.offset))) << c.length << "@" << c.offset;
    if (!c.ok) {
      EXPECT_EQ("-------", std::string(out));
    }
  }
}

// Streams on one block see each other's writes; the block lives while any holds it.
TEST(MemStream, StreamsShareTheirBlock) {
  void* block = SharedAllocate("shared", 6);
  auto* a = new MemStream(nullptr, u"a", block, 6, kZeroDigest);
  HeldStream b(new MemStream(nullptr, u"b", block, 6, kZeroDigest));
  SharedRelease(block);
  EXPECT_TRUE(a->Write("S", 1, 0));
  IDataStream* first = a;
  ReleaseStream(first);
  char out[6];
  ASSERT_TRUE(b->Read(out, 6, 0));
  EXPECT_EQ("Shared", std::string(out, 6));
}

// WriteAll replaces the data by a copy (compressed when asked) and takes its length.
TEST(MemStream, WriteAllReplacesTheData) {
  HeldStream stream(new MemStream(nullptr, u"x", nullptr, 0, kZeroDigest));
  ByteBuffer buffer;
  const std::string text(3000, 'q');
  ASSERT_TRUE(buffer.Attach(text.data(), _dword(text.size()), _true));
  ASSERT_TRUE(stream->WriteAll(buffer, _false));
  buffer.Release();  // the stream keeps its own copy
  EXPECT_EQ(3000u, stream->GetLength());

  ASSERT_TRUE(buffer.Attach(text.data(), _dword(text.size()), _true));
  ASSERT_TRUE(stream->WriteAll(buffer, _true));
  EXPECT_TRUE(stream->IsCompressed());
  EXPECT_LT(stream->GetLength(), 3000u);
  NamedByteBuffer back;
  ASSERT_TRUE(stream->ReadAll(back, _true));
  EXPECT_EQ(text, Bytes(back));

  buffer.Release();
  ASSERT_TRUE(stream->WriteAll(buffer, _false));
  EXPECT_EQ(0u, stream->GetLength());
  EXPECT_EQ(nullptr, stream->GetBuffer());
}
