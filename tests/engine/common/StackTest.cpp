/*
 * Checks growth, last-in-first-out order and empty-stack behaviour, first with ints and then with
 * String elements.
 */
#include "engine/common/Stack.h"

#include <gtest/gtest.h>

#include "engine/common/LogCapture.h"
#include "engine/common/String.h"

using namespace Orvex;

TEST(Stack, PushPopInReverseOrderAndGrow) {
  Stack<int> s;
  for (int i = 0; i < 40; ++i) {
    s.Push(i);
    // Capacity goes 16, 32, 64: the 17th push (i == 16) no longer fits 16, and 40 items need more
    // than 32.
    if (i == 0) {
      EXPECT_EQ(s.Capacity(), 16u);
    }
    if (i == 16) {
      EXPECT_EQ(s.Capacity(), 32u);
    }
  }
  EXPECT_EQ(s.Capacity(), 64u);
  EXPECT_EQ(s.Length(), 40u);
  for (int i = 39; i >= 0; --i) {
    ASSERT_EQ(s.Top(), i);
    ASSERT_TRUE(s.Pop());
  }
  EXPECT_TRUE(s.IsEmpty());
}

TEST(Stack, EmptyTopAndPopAreHarmless) {
  Stack<String> s;
  {
    Testing::LogCapture log;
    EXPECT_FALSE(s.Pop());
    EXPECT_TRUE(s.Top().IsEmpty());
    EXPECT_EQ(log.error.Count(u"Assertion Failed : mLength > 0"), 2u);
  }
  s.Push(u"a");
  // Brings the length to 16, the first capacity, so the next push must grow.
  for (int i = 0; i < 15; ++i) {
    s.Push(u"b");
  }
  s.Push(s.Top());  // an element of the stack itself while it grows
  EXPECT_EQ(s.Top(), u"b");
  EXPECT_EQ(s.Length(), 17u);
}
