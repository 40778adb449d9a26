#include "engine/common/Queue.h"

#include <gtest/gtest.h>

#include "engine/common/LogCapture.h"
#include "engine/common/String.h"

using namespace Orvex;

TEST(Queue, WrapsAroundItsSpareSlot) {
  Queue<int> q;
  for (int i = 1; i <= 16; ++i) {
    ASSERT_TRUE(q.Enqueue(i));
  }
  EXPECT_EQ(q.Capacity(), 16u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(q.Front(), i + 1);
    ASSERT_TRUE(q.Dequeue());
  }
  for (int i = 17; i <= 26; ++i) {
    ASSERT_TRUE(q.Enqueue(i));
  }
  // 16 live elements in 17 slots: the ring has wrapped, no growth yet.
  EXPECT_EQ(q.Capacity(), 16u);
  EXPECT_EQ(q.Count(), 16u);
  EXPECT_EQ(q.Front(), 11);
  EXPECT_TRUE(q.IsIndexValid(16));  // mFront ... capacity
  EXPECT_TRUE(q.IsIndexValid(0));
  EXPECT_FALSE(q.IsIndexValid(9));  // the spare slot and the drained ones

  // The 17th live element grows the ring; order is kept.
  ASSERT_TRUE(q.Enqueue(27));
  EXPECT_EQ(q.Capacity(), 32u);
  for (int expected = 11; expected <= 27; ++expected) {
    ASSERT_EQ(q.Front(), expected);
    q.Dequeue();
  }
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_FALSE(q.Dequeue());
}

TEST(Queue, IndexValidity) {
  Queue<int> q;
  EXPECT_FALSE(q.IsIndexValid(0));
  q.Enqueue(1);
  q.Enqueue(2);
  EXPECT_TRUE(q.IsIndexValid(0));
  EXPECT_TRUE(q.IsIndexValid(1));
  EXPECT_FALSE(q.IsIndexValid(2));
  q.Dequeue();
  EXPECT_FALSE(q.IsIndexValid(0));
}

// Values are copied in and destroyed on the way out (the sanitizers catch
// a leak or a double destruction); Front of an empty queue is a scratch value.
TEST(Queue, HoldsValuesAndSurvivesEmptyFront) {
  Queue<String> q;
  {
    Testing::LogCapture log;
    EXPECT_TRUE(q.Front().IsEmpty());
    EXPECT_EQ(log.error.Count(u"Assertion Failed : IsIndexValid( mFront )"), 1u);
  }
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20; ++i) {
      q.Enqueue(u"text that lives on the heap");
    }
    for (int i = 0; i < 15; ++i) {
      q.Dequeue();
    }
  }
  q.Enqueue(q.Front());  // an element of the queue itself, possibly while growing
  EXPECT_EQ(q.Count(), 16u);
  q.Clear();
  EXPECT_EQ(q.Count(), 0u);
  q.Enqueue(u"left for the destructor");
}
