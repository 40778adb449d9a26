#include <gtest/gtest.h>

#include "engine/common/LogCapture.h"
#include "engine/common/Memory.h"
#include "engine/common/StdoutCapture.h"

using namespace Orvex;

// The largest request a 32-bit process cannot satisfy: the process heap
// refuses it and the engine reports the exhaustion.
namespace {
const _dword kTooMuch = 0x7FFFFFFE;
}

TEST(MemoryExhaustion, ReportedOnceInEachDistinctLog) {
  Testing::LogCapture log;
  EXPECT_EQ(nullptr, HeapAllocate(kTooMuch));
  EXPECT_EQ(1u, log.trace.Count(u"[KL] Out of memory"));
  EXPECT_EQ(1u, log.error.Count(u"[KL] Out of memory"));
  EXPECT_EQ(1u, log.error.Count(u"Assertion Failed : pointer != _null"));

  EXPECT_EQ(nullptr, SharedAllocate(kTooMuch));
  EXPECT_EQ(2u, log.trace.Count(u"[KL] Out of memory"));
}

TEST(MemoryExhaustion, SameConsoleSinkPrintsTheReportOnce) {
  Testing::LogCapture log;
  SetLogSinks(ConsoleSink, nullptr);
  Testing::StdoutCapture out;
  EXPECT_EQ(nullptr, HeapAllocate(kTooMuch));
  std::string written = out.Take();
  size_t first = written.find("[KL] Out of memory");
  ASSERT_NE(std::string::npos, first) << written;
  EXPECT_EQ(std::string::npos, written.find("[KL] Out of memory", first + 1)) << written;
  EXPECT_NE(std::string::npos, written.find("Assertion Failed : pointer != _null"));
}
