/*
 * Derives the tick, the counter and its frequency from one monotonic clock, so setting the wall
 * time does not move them.
 */
#include "engine/platform/Clock.h"

#include <time.h>

namespace Orvex {

namespace {
_qword MonotonicNanoseconds() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<_qword>(now.tv_sec) * 1000000000ull + static_cast<_qword>(now.tv_nsec);
}
}  // namespace

// The cast keeps only the low bits, so the tick wraps around in a long uptime.
_dword Clock::Tick() { return static_cast<_dword>(MonotonicNanoseconds() / 1000000ull); }

_qword Clock::Counter() { return MonotonicNanoseconds(); }

_qword Clock::Frequency() { return 1000000000ull; }

}  // namespace Orvex
