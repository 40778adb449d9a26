/*
 * Pins down how Array grows, keeps its order, copies, clears and reports bad indexes. Most cases
 * use String elements, so that copying and moving involve objects with storage of their own. The
 * last two cover arguments that refer into the array while it grows, and access outside its
 * bounds.
 */
#include "engine/common/Array.h"

#include <gtest/gtest.h>

#include "engine/common/LogCapture.h"
#include "engine/common/String.h"

using namespace Orvex;

TEST(Array, GrowsBySixteenThenDoubles) {
  Array<int> a;
  EXPECT_EQ(a.Capacity(), 0u);
  _dword capacities[65] = {};
  for (int i = 0; i < 65; ++i) {
    // Add answers the index of the new element.
    EXPECT_EQ(a.Add(i * 10), _dword(i));
    capacities[i] = a.Capacity();
  }
  EXPECT_EQ(capacities[0], 16u);
  EXPECT_EQ(capacities[15], 16u);
  EXPECT_EQ(capacities[16], 32u);  // the 17th Add
  EXPECT_EQ(capacities[32], 64u);
  EXPECT_EQ(capacities[64], 128u);
  for (int i = 0; i < 65; ++i) {
    EXPECT_EQ(a[_dword(i)], i * 10);
  }
  // An explicit Grow adds 16 instead of doubling: 128 becomes 144.
  a.Grow();
  EXPECT_EQ(a.Capacity(), 144u);
}

TEST(Array, InsertRemoveAndSearchKeepOrder) {
  Array<String> a;
  a.Add(u"b");
  a.Add(u"d");
  EXPECT_TRUE(a.Insert(u"a", 0));
  EXPECT_TRUE(a.Insert(u"c", 2));
  EXPECT_TRUE(a.Insert(u"e", 4));   // at Count(): appends
  EXPECT_FALSE(a.Insert(u"x", 6));  // past Count(): ignored
  ASSERT_EQ(a.Count(), 5u);
  const char16_t* expected[] = {u"a", u"b", u"c", u"d", u"e"};
  for (_dword i = 0; i < 5; ++i) {
    EXPECT_EQ(a[i], expected[i]);
  }
  EXPECT_EQ(a.IndexOf(u"d"), 3);
  EXPECT_EQ(a.IndexOf(u"D"), -1);  // case-sensitive equality

  EXPECT_TRUE(a.RemoveAt(0));
  // Four elements remain, so index 4 equals Count(). Insert accepts that position, RemoveAt does
  // not.
  EXPECT_FALSE(a.RemoveAt(4));
  EXPECT_TRUE(a.Remove(u"d"));
  EXPECT_FALSE(a.Remove(u"d"));
  ASSERT_EQ(a.Count(), 3u);
  EXPECT_EQ(a[0], u"b");
  EXPECT_EQ(a[1], u"c");
  EXPECT_EQ(a[2], u"e");
}

TEST(Array, CopiesAreDeepAndKeepCapacity) {
  Array<String> a;
  for (int i = 0; i < 20; ++i) {
    a.Add(u"item");
  }
  Array<String> b(a);
  EXPECT_EQ(b.Capacity(), a.Capacity());
  EXPECT_EQ(b.Count(), 20u);
  // Different text pointers show that each string was copied, not shared.
  EXPECT_NE(b[0].Str(), a[0].Str());
  b[0] = u"changed";
  EXPECT_EQ(a[0], u"item");

  Array<String> c;
  // The old element must be replaced: 20 elements afterwards, not 21.
  c.Add(u"old");
  c = a;
  EXPECT_EQ(c.Count(), 20u);
  EXPECT_EQ(c[19], u"item");
}

TEST(Array, ClearKeepsOrFreesStorage) {
  Array<String> a;
  a.Add(u"x");
  a.Clear();
  EXPECT_EQ(a.Count(), 0u);
  EXPECT_EQ(a.Capacity(), 16u);
  a.Add(u"y");
  a.Clear(_true);
  EXPECT_EQ(a.Capacity(), 0u);
  EXPECT_EQ(a.begin(), a.end());
}

// Adding or inserting an element of the array itself while it must grow.
TEST(Array, ValuesFromTheArrayItselfSurviveGrowth) {
  Array<String> a;
  for (int i = 0; i < 16; ++i) {
    a.Add(i == 0 ? u"first" : u"other");
  }
  // All 16 places are taken, so this Add has to move the storage its own argument refers to.
  a.Add(a[0]);
  EXPECT_EQ(a[16], u"first");
  // Fills the array up again so that the Insert below must grow too.
  while (a.Count() < a.Capacity()) {
    a.Add(u"fill");
  }
  a.Insert(a[0], 1);
  EXPECT_EQ(a[1], u"first");
  EXPECT_EQ(a[2], u"other");
}

// A failed bounds check is reported and answers a value outside the array.
TEST(Array, OutOfRangeAccessTouchesNoStorage) {
  Testing::LogCapture log;
  Array<int> a;
  a.Add(1);
  // The write is discarded: the next read of the same index answers 0, not 7.
  a[100] = 7;
  EXPECT_EQ(a[100], 0);
  EXPECT_EQ(a.Count(), 1u);
  EXPECT_EQ(a[0], 1);
  const Array<int> empty;
  EXPECT_EQ(empty[0], 0);
  // Three reports: the write and the read at 100, and the read from the empty array.
  EXPECT_EQ(log.error.Count(u"Assertion Failed : IsIndexValid( index )"), 3u);
}
