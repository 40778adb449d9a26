#include "engine/common/KeptBlocks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/common/ByteBuffer.h"

namespace Orvex {
namespace {

const _dword kGrain = KeptBlocks::kGrain;

// A block comes back for any size that rounds up to its own; small blocks,
// and blocks past the count or byte limit, go back to the heap.
TEST(KeptBlocksTest, BlocksOfTheSameRoundedSizeAreHandedOutAgain) {
  {
    KeptBlocks kept(2, 4 * kGrain);
    void* first = kept.Take(kGrain + 1);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5A, 2 * kGrain);  // the whole rounded size is usable
    kept.Give(first, kGrain + 1);
    EXPECT_EQ(kept.Count(), 1u);
    EXPECT_EQ(kept.Bytes(), 2 * kGrain);
    // Another rounded size finds nothing; the same one takes the block.
    void* other = kept.Take(kGrain);
    EXPECT_NE(other, first);
    EXPECT_EQ(kept.Take(2 * kGrain), first);
    EXPECT_EQ(kept.Count(), 0u);
    kept.Give(first, 2 * kGrain);
    kept.Give(other, kGrain);
    // Small blocks are never kept; null is nothing.
    kept.Give(kept.Take(100), 100);
    kept.Give(nullptr, kGrain);
    EXPECT_EQ(kept.Count(), 2u);
    EXPECT_EQ(kept.Bytes(), 3 * kGrain);
  }
  KeptBlocks kept(2, 3 * kGrain);
  void* a = kept.Take(2 * kGrain);
  void* b = kept.Take(2 * kGrain);
  kept.Give(a, 2 * kGrain);
  kept.Give(b, 2 * kGrain);  // past the byte limit: freed
  EXPECT_EQ(kept.Count(), 1u);
  EXPECT_EQ(kept.Bytes(), 2 * kGrain);
  void* c = kept.Take(kGrain);
  void* d = kept.Take(kGrain);
  kept.Give(c, kGrain);
  kept.Give(d, kGrain);  // past the count limit: freed
  EXPECT_EQ(kept.Count(), 2u);
  EXPECT_EQ(kept.Bytes(), 3 * kGrain);
}

// A buffer filled through a keeper holds exactly the size asked for, and
// its block goes back when it is released; without a keeper both are the
// buffer's own.
TEST(KeptBlocksTest, BuffersTakeAndReturnTheirStorage) {
  KeptBlocks kept(4, 8 * kGrain);
  for (KeptBlocks* keeper : {&kept, static_cast<KeptBlocks*>(nullptr)}) {
    SCOPED_TRACE(keeper != nullptr ? "keeper" : "heap");
    ByteBuffer buffer;
    ASSERT_TRUE(KeptBlocks::Create(keeper, buffer, 3 * kGrain - 5));
    EXPECT_EQ(buffer.Size(), 3 * kGrain - 5);
    std::memset(buffer.Data(), 1, buffer.Size());
    const _byte* block = buffer.Data();
    KeptBlocks::Release(keeper, buffer);
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(buffer.Data(), nullptr);
    if (keeper != nullptr) {
      EXPECT_EQ(kept.Count(), 1u);
      ASSERT_TRUE(KeptBlocks::Create(keeper, buffer, 3 * kGrain));
      EXPECT_EQ(buffer.Data(), block);
      EXPECT_EQ(kept.Count(), 0u);
    }
    ASSERT_TRUE(KeptBlocks::Create(keeper, buffer, 0));
    EXPECT_EQ(buffer.Size(), 0u);
  }
}

}  // namespace
}  // namespace Orvex
