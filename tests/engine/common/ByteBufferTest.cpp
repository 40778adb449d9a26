/*
 * Covers the two ways of filling a ByteBuffer, appending at its end and writing at its cursor, and
 * who owns the bytes. The cursor and the size are separate: Append moves only the size, while the
 * writers advance the cursor and enlarge the size in steps.
 */
#include "engine/common/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/common/Memory.h"
#include "engine/common/NamedByteBuffer.h"

namespace Orvex {
namespace {

TEST(ByteBufferTest, ResizeKeepsBytesAndClampsTheCursor) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Create(200));
  for (_dword i = 0; i < 200; ++i) buffer.Data()[i] = static_cast<_byte>(i);
  ASSERT_TRUE(buffer.SetCursor(100));
  // The cursor at 100 would lie outside the 50 bytes left, so it is pulled back to 50. The end
  // itself is a valid position, 51 is not.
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
  // Appending nothing succeeds and changes nothing.
  ASSERT_TRUE(buffer.Append("x", 0));
  EXPECT_EQ(buffer.Size(), 5u);
  EXPECT_EQ(std::memcmp(buffer.Data(), "abcde", 5), 0);
  EXPECT_EQ(buffer.CursorOffset(), 1u);
}

TEST(ByteBufferTest, WritersGrowFrom1024ByDoubling) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.WriteInt32(0x01020304));
  // After a write the size is the room made, and the cursor tells how much was written.
  EXPECT_EQ(buffer.Size(), 1024u);
  EXPECT_EQ(buffer.CursorOffset(), 4u);
  // The lowest byte comes first.
  EXPECT_EQ(buffer.Data()[0], 0x04);
  char block[1500] = {};
  // 4 + 1500 = 1504 bytes exceed 1024, so the size doubles once.
  ASSERT_TRUE(buffer.Write(block, sizeof(block)));
  EXPECT_EQ(buffer.Size(), 2048u);
  ASSERT_TRUE(buffer.WriteText(u"hi", 2));
  // Two UTF-16 characters take four bytes: 1504 + 4.
  EXPECT_EQ(buffer.CursorOffset(), 1508u);
  EXPECT_EQ(buffer.Data()[1504], 'h');
}

TEST(ByteBufferTest, AttachedDataIsOwnedOnlyWhenCopiedOrChanged) {
  static const char kText[] = "0123456789";
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Attach(kText, 10, _false));
  EXPECT_FALSE(buffer.IsOwner());
  EXPECT_EQ(buffer.Data(), reinterpret_cast<const _byte*>(kText));
  // Resizing attached data first makes a copy of its own, leaving the constant text untouched.
  ASSERT_TRUE(buffer.Resize(4));
  EXPECT_TRUE(buffer.IsOwner());
  EXPECT_NE(buffer.Data(), reinterpret_cast<const _byte*>(kText));
  EXPECT_EQ(std::memcmp(buffer.Data(), "0123", 4), 0);

  ASSERT_TRUE(buffer.Attach(kText, 10, _true));
  EXPECT_TRUE(buffer.IsOwner());
  EXPECT_NE(buffer.Data(), reinterpret_cast<const _byte*>(kText));

  void* block = HeapAllocate(3);
  std::memcpy(block, "xyz", 3);
  // Adopt takes over the heap block itself, without a copy, so the test does not free it.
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

}  // namespace
}  // namespace Orvex
