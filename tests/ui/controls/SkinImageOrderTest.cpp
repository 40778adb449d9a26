// The preload's order: the first window's pictures, then those wanted soon,
// each in the order named, then the rest in the program's order; every name
// once, none that was taken elsewhere, and nothing it does not know.

#include "ui/controls/SkinImageOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvex;

namespace {

std::vector<std::u16string> Drain(SkinImageOrder& order) {
  std::vector<std::u16string> names;
  std::u16string name;
  while (order.Next(name)) names.push_back(name);
  return names;
}

SkinImageOrder Program(std::initializer_list<const char16_t*> names) {
  SkinImageOrder order;
  for (const char16_t* name : names) order.Add(name);
  return order;
}

}  // namespace

TEST(SkinImageOrderTest, FirstThenSoonThenTheRestEachOnce) {
  SkinImageOrder order = Program({u"A", u"B", u"C", u"D", u"E", u"F"});
  order.Want(u"D", SkinImageTurn::kSoon);
  order.Want(u"B", SkinImageTurn::kSoon);
  order.Want(u"F", SkinImageTurn::kLater);
  // Named after the soon ones, the first window's pictures still go first.
  order.Want(u"E", SkinImageTurn::kFirst);
  order.Want(u"C", SkinImageTurn::kFirst);
  // Named again, in another turn: it comes out once, at its earliest.
  order.Want(u"B", SkinImageTurn::kFirst);
  order.Want(u"missing", SkinImageTurn::kFirst);
  EXPECT_FALSE(order.Knows(u"missing"));

  EXPECT_EQ(Drain(order), (std::vector<std::u16string>{u"E", u"C", u"B", u"D", u"A", u"F"}));
  std::u16string none;
  EXPECT_FALSE(order.Next(none));
}

TEST(SkinImageOrderTest, WantsWhileDrainingAndTakenNamesAreHonoured) {
  SkinImageOrder order = Program({u"A", u"B", u"C", u"D"});
  std::u16string name;
  ASSERT_TRUE(order.Next(name));
  EXPECT_EQ(name, u"A");
  // A window needed C and decoded it itself; then the first window named D.
  order.Taken(u"C");
  order.Want(u"C", SkinImageTurn::kFirst);
  order.Want(u"D", SkinImageTurn::kFirst);
  // A name that already came out does not come out again.
  order.Want(u"A", SkinImageTurn::kFirst);
  EXPECT_EQ(Drain(order), (std::vector<std::u16string>{u"D", u"B"}));

  order.Clear();
  EXPECT_TRUE(order.IsEmpty());
  EXPECT_FALSE(order.Knows(u"A"));
  EXPECT_FALSE(order.Next(name));
}
