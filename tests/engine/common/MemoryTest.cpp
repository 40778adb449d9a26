/*
 * Checks the plain heap calls and the reference-counted shared buffers, including what gets
 * logged. A shared buffer's pointer is preceded by two _dwords, a marker and a count, which the
 * tests read directly or forge. Valid use and refused sizes must log nothing, while a bad header
 * must produce an error line and leave the memory as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/common/LogCapture.h"
#include "engine/common/Memory.h"

using namespace Orvex;
using Orvex::Testing::LogCapture;

namespace {
const _dword kMarker = 0x4642544E;

_bool NothingLogged(const LogCapture& log) {
  return log.trace.fragments.empty() && log.error.fragments.empty() && log.debug.empty();
}
}  // namespace

TEST(Memory, RefusedSizesGiveNullWithoutLogging) {
  LogCapture log;
  EXPECT_EQ(nullptr, HeapAllocate(0));
  EXPECT_EQ(nullptr, HeapAllocate(0x7FFFFFFF));
  EXPECT_EQ(nullptr, HeapAllocate(0xFFFFFFFF));
  EXPECT_EQ(nullptr, SharedAllocate(0));
  EXPECT_EQ(nullptr, SharedAllocate(0x7FFFFFFF));
  EXPECT_EQ(nullptr, SharedAllocate("x", 0));
  EXPECT_TRUE(NothingLogged(log));

  void* block = HeapAllocate(64);
  ASSERT_NE(nullptr, block);
  std::memset(block, 0xAB, 64);
  HeapFree(block);
  HeapFree(nullptr);
}

TEST(Memory, SharedBufferCountsReferences) {
  LogCapture log;
  void* once = SharedAllocate(16);
  ASSERT_NE(nullptr, once);
  EXPECT_TRUE(SharedRelease(once));

  // Seven bytes are the six letters and the terminator, so the copy can be compared as a C string.
  auto* copy = static_cast<char*>(SharedAllocate("shared", 7));
  ASSERT_NE(nullptr, copy);
  EXPECT_STREQ("shared", copy);
  const _dword* header = reinterpret_cast<const _dword*>(copy) - 2;
  EXPECT_EQ(kMarker, header[0]);
  EXPECT_EQ(1u, header[1]);
  EXPECT_EQ(copy, SharedAddRef(copy));
  EXPECT_EQ(2u, header[1]);
  EXPECT_FALSE(SharedRelease(copy));
  EXPECT_STREQ("shared", copy);
  EXPECT_TRUE(SharedRelease(copy));

  EXPECT_TRUE(SharedRelease(nullptr));
  EXPECT_EQ(nullptr, SharedAddRef(nullptr));
  EXPECT_TRUE(NothingLogged(log));
}

// A block that is not a live shared buffer is reported and left alone:
// nothing is counted, written or freed.
TEST(Memory, ForeignHeaderIsReportedAndNeverTouched) {
  LogCapture log;
  // Passing foreign + 2 makes the header lookup land on elements 0 and 1, inside the array; the
  // wrong marker is what fails here.
  _dword foreign[4] = {0x12345678, 1, 0, 0};
  EXPECT_EQ(nullptr, SharedAddRef(foreign + 2));
  EXPECT_FALSE(SharedRelease(foreign + 2));
  EXPECT_EQ(0x12345678u, foreign[0]);
  EXPECT_EQ(1u, foreign[1]);
  EXPECT_EQ(2u, log.error.Count(u"( (_dword*) realbuffer )[0] == 0x4642544E"));

  // Here the marker is right and the count of 0 fails, so the second check is the one reported.
  _dword released[4] = {kMarker, 0, 0, 0};
  EXPECT_EQ(nullptr, SharedAddRef(released + 2));
  EXPECT_FALSE(SharedRelease(released + 2));
  EXPECT_EQ(0u, released[1]);
  EXPECT_EQ(2u, log.error.Count(u"( (_dword*) realbuffer )[1] >= 1"));
}
