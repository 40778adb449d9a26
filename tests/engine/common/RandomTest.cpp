#include <gtest/gtest.h>

#include <climits>

#include "engine/common/Kernel.h"
#include "engine/common/Random.h"

using namespace Orvex;

namespace {
// Runs a test from the generator's start state and puts the seed back.
class RandomFromStart : public ::testing::Test {
 protected:
  void SetUp() override {
    mSaved = gKernel->GetRandomSeed();
    gKernel->SetRandomSeed(0);
  }
  void TearDown() override { gKernel->SetRandomSeed(mSaved); }
  _dword mSaved = 0;
};
}  // namespace

TEST_F(RandomFromStart, FirstValuesAreFixed) {
  EXPECT_EQ(38u, Random());
  EXPECT_EQ(7719u, Random());
  EXPECT_EQ(21238u, Random());
  for (int i = 0; i < 1000; ++i) EXPECT_LE(Random(), 32767u);
}

TEST_F(RandomFromStart, RangeIsInclusiveInEitherOrder) {
  EXPECT_EQ(5, RandomRange(5, 5));
  EXPECT_EQ(0u, gKernel->GetRandomSeed());  // an empty span draws nothing
  bool seen3 = false, seen9 = false;
  for (int i = 0; i < 500; ++i) {
    _long v = RandomRange(9, 3);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 9);
    seen3 = seen3 || v == 3;
    seen9 = seen9 || v == 9;
  }
  EXPECT_TRUE(seen3 && seen9);
  for (int i = 0; i < 100; ++i) {
    _long v = RandomRange(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
  }
  // The whole 32-bit range has no representable span: the lower bound.
  EXPECT_EQ(INT_MIN, RandomRange(INT_MAX, INT_MIN));
}
