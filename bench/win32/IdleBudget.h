#pragma once

// The idle benchmarks' budget: the idle rounds counted until the measured
// time is spent, and the failure line the measuring side reads.

#include <cstdio>

#include "engine/common/Types.h"

namespace OrvexBench {

struct IdleBudget {
  Orvex::_dword mBudgetMs = 10000;
  Orvex::_dword mSpentMs = 0;
  Orvex::_dword mRounds = 0;

  // One idle round; false once the budget is spent.
  bool Count(Orvex::_dword elapsed) {
    mSpentMs += elapsed;
    ++mRounds;
    return mSpentMs < mBudgetMs;
  }
};

inline int Fail(const char* why) {
  std::printf("error %s\n", why);
  std::fflush(stdout);
  return 1;
}

}  // namespace OrvexBench
