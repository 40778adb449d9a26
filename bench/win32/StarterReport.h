#pragma once

// What the benchmark starters print for their Python drivers, and their
// clock.
#include <windows.h>

#include <cstdio>

namespace OrvexBench {

// An "error ..." line, which the driver reports as the run's failure.
inline int Fail(const char* why) {
  std::printf("error %s\n", why);
  std::fflush(stdout);
  return 1;
}

// Milliseconds of the performance counter.
inline double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

}  // namespace OrvexBench
