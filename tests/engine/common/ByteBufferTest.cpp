#include "engine/common/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/common/Memory.h"
#include "engine/common/NamedByteBuffer.h"

namespace Orvex {
namespace {

TEST(ByteBufferTest, ResizeKeepsBytesAndClampsTheCursor) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Create(200));
  for (_dword i = 0; i < 200; ++i) buffer.Data()[i] = static_cast<_byte>(i);
  ASSERT_TRUE(buffer.SetCursor(100));
  ASSERT_TRUE(buffer.Resize(50));
  EXPECT_EQ(buffer.Size(), 50u);
  EXPECT_EQ(buffer.CursorOffset(), 50u);
  EXPECT_EQ(buffer.Data()[49], 49);
  EXPECT_FALSE(buffer.SetCursor(51));
  EXPECT_TRUE(buffer.SetCursor(50));
}

TEST(ByteBufferTest, AppendAddsAtTheEndAndKeepsTheCursor) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Append("abc", 3));
  ASSERT_TRUE(buffer.SetCursor(1));
  ASSERT_TRUE(buffer.Append("de", 2));
  ASSERT_TRUE(buffer.Append("x", 0));
  EXPECT_EQ(buffer.Size(), 5u);
  EXPECT_EQ(std::memcmp(buffer.Data(), "abcde", 5), 0);
  EXPECT_EQ(buffer.CursorOffset(), 1u);
}

TEST(ByteBufferTest, WritersGrowFrom1024ByDoubling) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.WriteInt32(0x01020304));
  EXPECT_EQ(buffer.Size(), 1024u);
  EXPECT_EQ(buffer.CursorOffset(), 4u);
  EXPECT_EQ(buffer.Data()[0], 0x04);
  char block[1500] = {};
  ASSERT_TRUE(buffer.Write(block, sizeof(block)));
  EXPECT_EQ(buffer.Size(), 2048u);
  ASSERT_TRUE(buffer.WriteText(u"hi", 2));
  EXPECT_EQ(buffer.CursorOffset(), 1508u);
  EXPECT_EQ(buffer.Data()[1504], 'h');
}

TEST(ByteBufferTest, AttachedDataIsOwnedOnlyWhenCopiedOrChanged) {
  static const char kText[] = "0123456789";
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Attach(kText, 10, _false));
  EXPECT_FALSE(buffer.IsOwner());
  EXPECT_EQ(buffer.Data(), reinterpret_cast<const _byte*>(kText));
  ASSERT_TRUE(buffer.Resize(4));
  EXPECT_TRUE(buffer.IsOwner());
  EXPECT_NE(buffer.Data(), reinterpret_cast<const _byte*>(kText));
  EXPECT_EQ(std::memcmp(buffer.Data(), "0123", 4), 0);

  ASSERT_TRUE(buffer.Attach(kText, 10, _true));
  EXPECT_TRUE(buffer.IsOwner());
  EXPECT_NE(buffer.Data(), reinterpret_cast<const _byte*>(kText));

  void* block = HeapAllocate(3);
  std::memcpy(block, "xyz", 3);
  buffer.Adopt(block, 3);
  EXPECT_EQ(buffer.Data(), block);
  EXPECT_EQ(buffer.Size(), 3u);
  buffer.Release();
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Data(), nullptr);
}

TEST(ByteBufferTest, NamedBufferKeepsItsNameWhenEmptied) {
  NamedByteBuffer buffer;
  buffer.SetName(u"data/file.bin");
  ASSERT_TRUE(buffer.Append("ab", 2));
  buffer.Release();
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(String::Compare(buffer.Name(), u"data/file.bin"), 0);
}

TEST(ByteBufferTest, BytesFromTheBufferItselfSurviveItsGrowth) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Append("abcd", 4));
  ASSERT_TRUE(buffer.Append(buffer.Data() + 1, 3));
  ASSERT_EQ(buffer.Size(), 7u);
  EXPECT_EQ(std::memcmp(buffer.Data(), "abcdbcd", 7), 0);

  ByteBuffer writer;
  ASSERT_TRUE(writer.Write("wxyz", 4));
  ASSERT_TRUE(writer.Resize(4));
  // Full: this write moves the block before it copies from it.
  ASSERT_TRUE(writer.Write(writer.Data(), 4));
  EXPECT_EQ(writer.Size(), 8u);
  EXPECT_EQ(std::memcmp(writer.Data(), "wxyzwxyz", 8), 0);
}

TEST(ByteBufferTest, WritersLeaveMemoryTheyDoNotOwnAlone) {
  const char original[8] = "0123456";
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Attach(original, 8, _false));
  ASSERT_TRUE(buffer.SetCursor(2));
  ASSERT_TRUE(buffer.Write("ab", 2));
  EXPECT_TRUE(buffer.IsOwner());
  EXPECT_EQ(buffer.Size(), 8u);
  EXPECT_EQ(std::memcmp(buffer.Data(), "01ab456", 8), 0);
  EXPECT_EQ(std::memcmp(original, "0123456", 8), 0);
}

TEST(ByteBufferTest, BadArgumentsChangeNothing) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Append("ab", 2));
  EXPECT_FALSE(buffer.Append(nullptr, 3));
  EXPECT_FALSE(buffer.Write(nullptr, 3));
  EXPECT_FALSE(buffer.SetCursor(3));
  EXPECT_EQ(buffer.Size(), 2u);
  EXPECT_EQ(buffer.CursorOffset(), 0u);
  EXPECT_EQ(buffer.FreeSpace(), 2u);
  // One large write grows by doubling from 1,024 until it fits.
  ByteBuffer large;
  std::string bytes(5000, 'x');
  ASSERT_TRUE(large.Write(bytes.data(), 5000));
  EXPECT_EQ(large.Size(), 8192u);
  EXPECT_EQ(large.FreeSpace(), 3192u);
}

}  // namespace
}  // namespace Orvex
