#include <gtest/gtest.h>

#include "engine/common/LogCapture.h"
#include "engine/common/Memory.h"
#include "engine/common/StdoutCapture.h"
#include "engine/platform/ProcessHeap.h"

using namespace Orvex;

// The largest block the engine asks the heap for. A 32-bit process has no
// room for it and its heap really fails; a 64-bit one has room (and filling
// its address space is not an option: Wine keeps a byte for every reserved
// page), so there the heap is told to refuse it.
namespace {
const _dword kTooMuch = 0x7FFFFFFE;

class TooMuchForTheHeap {
 public:
  TooMuchForTheHeap() {
    if (sizeof(void*) == 8) SetProcessHeapRefusal(kTooMuch);
  }
  ~TooMuchForTheHeap() { SetProcessHeapRefusal(0); }
};
}  // namespace

TEST(MemoryExhaustion, ReportedOnceInEachDistinctLog) {
  Testing::LogCapture log;
  TooMuchForTheHeap refusal;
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
  {
    TooMuchForTheHeap refusal;
    EXPECT_EQ(nullptr, HeapAllocate(kTooMuch));
  }
  std::string written = out.Take();
  size_t first = written.find("[KL] Out of memory");
  ASSERT_NE(std::string::npos, first) << written;
  EXPECT_EQ(std::string::npos, written.find("[KL] Out of memory", first + 1)) << written;
  EXPECT_NE(std::string::npos, written.find("Assertion Failed : pointer != _null"));
}
