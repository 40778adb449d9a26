#include "engine/common/Link.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/common/String.h"

using namespace Orvex;

namespace {

using Node = Link<int>::Node;

// Values head to tail, checking the back links on the way.
std::vector<int> Values(const Link<int>& link) {
  std::vector<int> values;
  const Node* previous = _null;
  for (const Node* n = link.Head(); n != _null; n = n->Next()) {
    EXPECT_EQ(n->Prev(), previous);
    values.push_back(n->mValue);
    previous = n;
  }
  EXPECT_EQ(link.Tail(), previous);
  EXPECT_EQ(link.Count(), values.size());
  return values;
}

}  // namespace

TEST(Link, InsertAfterPlacesNodesAndUpdatesEnds) {
  Link<int> link;
  Node* two = new Node(2);
  link.InsertAfter(two);  // empty list: head and tail
  EXPECT_EQ(link.Head(), two);
  EXPECT_EQ(link.Tail(), two);
  Node* four = new Node(4);
  link.InsertAfter(four, two);  // after the tail: new tail
  link.InsertAfter(new Node(3), two);
  link.InsertAfter(new Node(1));  // no position: new head
  EXPECT_EQ(Values(link), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(link.Tail(), four);
}

TEST(Link, RemoveUnlinksAndClearsTheNode) {
  Link<int> link;
  Node* nodes[4];
  for (int i = 0; i < 4; ++i) {
    nodes[i] = link.Append(i);
  }
  link.Remove(nodes[0]);  // head
  link.Remove(nodes[3]);  // tail
  link.Remove(nodes[3]);  // no longer linked: nothing happens
  EXPECT_EQ(Values(link), (std::vector<int>{1, 2}));
  EXPECT_EQ(nodes[0]->Next(), nullptr);
  EXPECT_EQ(nodes[3]->Prev(), nullptr);
  link.InsertAfter(nodes[3], nodes[1]);  // a removed node can be linked again
  EXPECT_EQ(Values(link), (std::vector<int>{1, 3, 2}));
  delete nodes[0];
  link.Erase(nodes[1]);
  EXPECT_EQ(Values(link), (std::vector<int>{3, 2}));
  Testing::LogCapture log;
  link.Remove(nullptr);  // reported, nothing else
  link.InsertAfter(nullptr, nodes[2]);
  EXPECT_EQ(Values(link), (std::vector<int>{3, 2}));
  EXPECT_EQ(log.error.Count(u"Assertion Failed : node != _null"), 2u);
}

// The list deletes the nodes it still holds, with their values.
TEST(Link, ClearDestroysRemainingValues) {
  Link<String> link;
  link.Append(u"one");
  link.Append(u"two");
  EXPECT_EQ(link.Tail()->mValue, u"two");
  link.Clear();
  EXPECT_EQ(link.Count(), 0u);
  EXPECT_EQ(link.Head(), nullptr);
  link.Append(u"kept until destruction");
}
