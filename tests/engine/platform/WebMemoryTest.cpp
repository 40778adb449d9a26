#include "engine/platform/WebMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/TestHttpServer.h"
#include "engine/platform/WebConnection.h"
#include "engine/platform/WebDownload.h"

namespace Orvex {
namespace {

using namespace WebMemory;

constexpr std::size_t kMiB = 1u << 20;

// Each case starts and ends with nothing kept.
class WebMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ReleaseKept(); }
  void TearDown() override { ReleaseKept(); }
};

TEST_F(WebMemoryTest, AFreedLargeBlockServesTheNextLargeRequest) {
  void* first = Allocate(kMiB + 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 16, 0u);
  std::memset(first, 0xA5, kMiB + 1);
  Free(first);
  EXPECT_EQ(KeptBlocks(), 1u);
  EXPECT_EQ(KeptBytes(), kMiB + 1);
  // A little smaller still fits; the block goes out and is no longer kept.
  void* again = Allocate(kMiB);
  EXPECT_EQ(again, first);
  EXPECT_EQ(KeptBlocks(), 0u);
  Free(again);
  // Small blocks are not kept.
  void* small = Allocate(1000);
  ASSERT_NE(small, nullptr);
  Free(small);
  EXPECT_EQ(KeptBlocks(), 1u);
  // The smallest kept block that fits goes out; one more than four times
  // as large as the request does not.
  void* big = Allocate(4 * kMiB + 4);
  EXPECT_NE(big, first);
  Free(big);
  EXPECT_EQ(KeptBlocks(), 2u);
  void* fits = Allocate(kMiB - 1);
  EXPECT_EQ(fits, first);
  void* tooBig = Allocate(kMiB - 1);
  EXPECT_NE(tooBig, big);
  EXPECT_EQ(KeptBlocks(), 1u);
  Free(tooBig);
  Free(fits);
}

TEST_F(WebMemoryTest, KeptBlocksAreBoundedInNumberAndBytes) {
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < kMaxKeptBlocks + 2; ++i) blocks.push_back(Allocate(kLargeBytes));
  for (void* block : blocks) Free(block);
  EXPECT_EQ(KeptBlocks(), kMaxKeptBlocks);
  ReleaseKept();
  EXPECT_EQ(KeptBlocks(), 0u);
  EXPECT_EQ(KeptBytes(), 0u);
  // Bytes: two blocks that together pass the bound; the second is freed.
  void* a = Allocate(kMaxKeptBytes / 2 + 1);
  void* b = Allocate(kMaxKeptBytes / 2 + 1);
  Free(a);
  Free(b);
  EXPECT_EQ(KeptBlocks(), 1u);
  EXPECT_LE(KeptBytes(), kMaxKeptBytes);
}

TEST_F(WebMemoryTest, TheCLibraryContractsHold) {
  // Growing from small to large and shrinking back keeps the bytes.
  char* block = static_cast<char*>(Allocate(100));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 100; ++i) block[i] = static_cast<char>(i);
  block = static_cast<char*>(Reallocate(block, 2 * kMiB));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], static_cast<char>(i));
  block[2 * kMiB - 1] = 'z';
  block = static_cast<char*>(Reallocate(block, 50));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(block[i], static_cast<char>(i));
  Free(block);
  // A reused block comes zeroed when asked so.
  void* dirty = Allocate(kMiB);
  std::memset(dirty, 0xFF, kMiB);
  Free(dirty);
  unsigned char* zeroed = static_cast<unsigned char*>(AllocateZeroed(kMiB / 4, 4));
  ASSERT_EQ(static_cast<void*>(zeroed), dirty);
  for (std::size_t i = 0; i < kMiB; i += 4093) ASSERT_EQ(zeroed[i], 0u) << i;
  Free(zeroed);
  EXPECT_EQ(AllocateZeroed(static_cast<std::size_t>(-1) / 2, 4), nullptr);
  char* copy = Duplicate("ab\xC3\xA9");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "ab\xC3\xA9");
  Free(copy);
  Free(nullptr);
  void* fresh = Reallocate(nullptr, 10);
  ASSERT_NE(fresh, nullptr);
  Free(fresh);
}

// libcurl takes its receive buffers from here: after a download they are
// kept, and the next download reuses them instead of taking fresh pages.
TEST_F(WebMemoryTest, DownloadsLeaveTheirReceiveBuffersForTheNext) {
  ORVEX_REQUIRE_HTTP_SERVER();
  WebConnection connection = CreateConnection();
  ASSERT_NE(connection, nullptr);
  const std::string id = Testing::UniqueId("web-memory");
  const std::string url = Testing::FileUrl(id, 200000, 4);
  for (int round = 0; round < 3; ++round) {
    NamedByteBuffer buffer;
    ProgressCell cell;
    DownloadToBuffer(Testing::AsciiWide(url).c_str(), &buffer, kWebNoTimeout, round * 1000, -1 + round * 70000,
                     connection, u"", &cell);
    ASSERT_EQ(cell.Load(), 1.0f) << round;
    EXPECT_GE(KeptBytes(), kMiB) << round;
    EXPECT_LE(KeptBlocks(), 2u) << round;
  }
  ReleaseConnection(connection);
}

}  // namespace
}  // namespace Orvex
