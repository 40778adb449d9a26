// Formatting a typical log line: the engine's formatter against the C
// runtime's wide formatter, each into a stack buffer.
#include <benchmark/benchmark.h>

#include <cwchar>

#include "RatioTimer.h"
#include "engine/common/StringFormatter.h"

#ifdef _WIN32
#include <stdio.h>
// Both functions take the capacity in wide characters but differ when text does not fit:
// _snwprintf can leave the buffer unterminated, while swprintf returns a negative value. The line
// formatted here is far shorter than 512.
#define ORVEX_SWPRINTF _snwprintf
#else
#define ORVEX_SWPRINTF swprintf
#endif

namespace {

// With 1000 lines per run, a time in milliseconds reads directly as microseconds per line.
constexpr int kLines = 1000;

void BM_FormatLogLine(benchmark::State& state) {
  RunAgainstReference(
      state,
      [] {
        for (int i = 0; i < kLines; ++i) {
          Orvex::_char buffer[512];
          Orvex::StringFormatter::FormatBuffer(buffer, 512, u"[WS] Download %ls finished: %d bytes in %d ms (%3.2f%%)",
                                               u"http://cdn.example.com/pack/data01.pak", 1048576 + i, 250 + i,
                                               99.5 + i * 0.001);
          benchmark::DoNotOptimize(buffer);
        }
      },
      [] {
        for (int i = 0; i < kLines; ++i) {
          wchar_t buffer[512];
          // The numbers change with i, so no two lines are alike: i = 0 ends in "250 ms (99.50%)",
          // i = 999 in "1249 ms (100.50%)".
          ORVEX_SWPRINTF(buffer, 512, L"[WS] Download %ls finished: %d bytes in %d ms (%3.2f%%)",
                         L"http://cdn.example.com/pack/data01.pak", 1048576 + i, 250 + i, 99.5 + i * 0.001);
          benchmark::DoNotOptimize(buffer);
        }
      });
}

}  // namespace

BENCHMARK(BM_FormatLogLine)->Unit(benchmark::kMillisecond);
