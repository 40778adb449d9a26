/*
 * Exercises the hash table through two views of the same entries: the insertion-order list walked
 * with Head, Next, Prev and Tail, and the bucket chains walked with ChainHead and ChainNext. Keys
 * with hand-picked hashes force collisions, so that chain order, lookup misses and removals can be
 * compared with exact sequences. Further tests cover string keys that differ in case, integer and
 * pointer keys, clearing, and a zero divisor.
 */
#include "engine/common/Hash.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/common/String.h"

using namespace Orvex;

namespace {

// A key whose hash is chosen by the test, to build collisions.
struct Tagged {
  int id;
  _dword hash;
  // Equality looks at id alone, so keys with the same hash can still be different entries.
  bool operator==(const Tagged& other) const { return id == other.id; }
};

}  // namespace

namespace Orvex {
// The specialisation has to come before the first use of Hash<Tagged, int>, because specialising a
// template after its implicit instantiation is ill-formed.
template <>
struct HashKey<Tagged> {
  static _dword Of(const Tagged& key) { return key.hash; }
};
}  // namespace Orvex

namespace {

using TaggedHash = Hash<Tagged, int>;

template <typename K, typename V>
std::vector<V> InOrder(const Hash<K, V>& table) {
  std::vector<V> values;
  for (auto* e = table.Head(); e != _null; e = e->Next()) {
    values.push_back(e->mValue);
  }
  return values;
}

}  // namespace

TEST(Hash, IteratesInInsertionOrder) {
  Hash<String, int> table;
  std::vector<int> expected;
  for (int i = 0; i < 1000; ++i) {
    String key(u"key");
    // The three suffixes work as digits of a mixed-radix number (26 letters, 10 digits, then a
    // letter), so the 1000 keys all differ: i = 999 gives 'L', '8', 'd'.
    key.Append(_char(u'A' + i % 26)).Append(_char(u'0' + i / 26 % 10)).Append(_char(u'a' + i / 260));
    table.Insert(key, i);
    expected.push_back(i);
  }
  EXPECT_EQ(table.Count(), 1000u);
  EXPECT_EQ(InOrder(table), expected);

  ASSERT_TRUE(table.Remove(String(u"keyA0a")));  // the head
  ASSERT_TRUE(table.Remove(String(u"keyB0a")));
  expected.erase(expected.begin(), expected.begin() + 2);
  EXPECT_EQ(InOrder(table), expected);
  EXPECT_EQ(table.Tail()->mValue, 999);
  for (auto* e = table.Tail(); e->Prev() != _null; e = e->Prev()) {
    EXPECT_EQ(e->Prev()->Next(), e);
  }
}

// One chain for everything: it must stay sorted ascending by hash, with
// equal hashes in arrival order, and lookups must find every key.
TEST(Hash, ChainsStaySortedByHash) {
  // Divisor 1 puts every hash in bucket 0, since any number mod 1 is 0.
  TaggedHash table(1);
  const Tagged keys[] = {{1, 50}, {2, 10}, {3, 50}, {4, 0xFFFFFFF0u}, {5, 10}, {6, 30}, {7, 50}};
  for (const Tagged& k : keys) {
    table.Insert(k, k.id);
  }
  std::vector<int> chain;
  _dword last = 0;
  for (auto* e = table.ChainHead(0); e != _null; e = TaggedHash::ChainNext(e)) {
    EXPECT_LE(last, e->KeyHash());
    last = e->KeyHash();
    chain.push_back(e->mValue);
  }
  // Hash 10 gives 2, 5; 30 gives 6; 50 gives 1, 3, 7. 0xFFFFFFF0 comes last because hashes compare
  // as unsigned; as a signed value it would be -16 and come first.
  EXPECT_EQ(chain, (std::vector<int>{2, 5, 6, 1, 3, 7, 4}));
  for (const Tagged& k : keys) {
    auto* e = table.Find(k);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mValue, k.id);
  }
  EXPECT_EQ(table.Find(Tagged{8, 50}), nullptr);   // same hash, other key
  EXPECT_EQ(table.Find(Tagged{9, 40}), nullptr);   // stops inside the chain
  EXPECT_EQ(table.Find(Tagged{9, 0xFFFFFFFFu}), nullptr);  // runs off the end

  EXPECT_TRUE(table.Remove(Tagged{3, 50}));
  EXPECT_FALSE(table.Remove(Tagged{3, 50}));
  EXPECT_TRUE(table.Remove(Tagged{2, 10}));  // the chain head
  chain.clear();
  for (auto* e = table.ChainHead(0); e != _null; e = TaggedHash::ChainNext(e)) {
    chain.push_back(e->mValue);
  }
  EXPECT_EQ(chain, (std::vector<int>{5, 6, 1, 7, 4}));
  // The insertion-order list does not follow the chain order: ids 2 and 3 drop out and the rest
  // keep their arrival order.
  EXPECT_EQ(InOrder(table), (std::vector<int>{1, 4, 5, 6, 7}));
}

TEST(Hash, KeysDifferingInCaseAreDistinctEntries) {
  Hash<String, int> table;
  table.Insert(String(u"Name"), 1);
  table.Insert(String(u"NAME"), 2);
  auto* upper = table.Find(String(u"NAME"));
  auto* mixed = table.Find(String(u"Name"));
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(upper->KeyHash(), mixed->KeyHash());  // one chain
  EXPECT_EQ(upper->mValue, 2);
  EXPECT_EQ(mixed->mValue, 1);
  EXPECT_EQ(table.Find(String(u"name")), nullptr);

  // Both entries share a hash, so removal has to compare the full key or it could unlink the wrong
  // one.
  EXPECT_TRUE(table.Remove(String(u"Name")));
  EXPECT_EQ(table.Find(String(u"Name")), nullptr);
  ASSERT_NE(table.FindText(u"NAME"), nullptr);
  EXPECT_EQ(table.FindText(u"NAME")->mValue, 2);
  EXPECT_EQ(table.Count(), 1u);
}

TEST(Hash, EmptyTablesAndOtherKeys) {
  Hash<int, int> numbers;
  EXPECT_EQ(numbers.Find(3), nullptr);  // chain heads never allocated
  EXPECT_FALSE(numbers.Remove(3));
  EXPECT_EQ(numbers.Divisor(), 397u);
  numbers.Insert(3, 30);
  numbers.Insert(400, 4000);  // 400 mod 397 = 3: the same chain, after 3
  using IntHash = Hash<int, int>;
  EXPECT_EQ(IntHash::ChainNext(numbers.ChainHead(3))->mValue, 4000);
  EXPECT_EQ(numbers.Find(400)->mValue, 4000);
  numbers.Clear();
  EXPECT_EQ(numbers.Count(), 0u);
  EXPECT_EQ(numbers.Find(3), nullptr);
  numbers.Insert(5, 50);
  EXPECT_EQ(numbers.Find(5)->mValue, 50);

  int target = 0;
  Hash<int*, String> pointers(7);
  pointers.Insert(&target, String(u"target"));
  EXPECT_EQ(pointers.Find(&target)->mValue, u"target");

  // The capture has to exist before the table is built, because construction is what reports the
  // bad divisor.
  Testing::LogCapture log;
  Hash<int, int> zero(0);  // reported; falls back to the default divisor
  EXPECT_EQ(zero.Divisor(), 397u);
  EXPECT_EQ(log.error.Count(u"Assertion Failed : divisor > 0"), 1u);
}
