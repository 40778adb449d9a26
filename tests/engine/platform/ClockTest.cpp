#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Orvex;

TEST(Clock, ElapsedMillisecondsScalesByTheFrequency) {
  const _qword f = Clock::Frequency();
  ASSERT_GT(f, 0u);
  EXPECT_DOUBLE_EQ(Clock::ElapsedMilliseconds(100, 100 + f), 1000.0);
  EXPECT_DOUBLE_EQ(Clock::ElapsedMilliseconds(100 + f / 2, 100), -500.0);
  EXPECT_DOUBLE_EQ(Clock::ElapsedMilliseconds(7, 7), 0.0);
}

// Both clocks move forward by at least the time slept (no upper bound: the
// machine may be busy).
TEST(Clock, TickAndCounterAdvance) {
  const _dword tick = Clock::Tick();
  const _qword counter = Clock::Counter();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_GE(static_cast<_dword>(Clock::Tick() - tick), 40u);
  EXPECT_GE(Clock::ElapsedMilliseconds(counter, Clock::Counter()), 50.0);
}
