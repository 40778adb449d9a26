#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The wait before the next try of a request that failed `failures` times:
// 100 ms, doubling up to 5 s.
constexpr _dword kFirstRetryPauseMs = 100;
constexpr _dword kLongestRetryPauseMs = 5000;

inline _dword RetryPause(_dword failures) {
  _dword pause = kFirstRetryPauseMs;
  for (_dword i = 1; i < failures && pause < kLongestRetryPauseMs; ++i) pause *= 2;
  return pause < kLongestRetryPauseMs ? pause : kLongestRetryPauseMs;
}

// True once the tick `at` has come (ticks wrap after 49 days).
inline _bool IsDue(_dword at, _dword now) { return _long(now - at) >= 0; }

}  // namespace Orvex
