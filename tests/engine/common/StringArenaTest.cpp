#include "engine/common/StringArena.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/common/MainThread.h"
#include "engine/common/String.h"

using namespace Orvex;

namespace {

class StringArenaTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMainThread(); }
  void TearDown() override {
    StringArena::Install(_null);
    ClearMainThread();
  }
};

}  // namespace

TEST_F(StringArenaTest, ShortMainThreadTextsAreCarved) {
  StringArena arena;
  {
    StringArenaScope scope(arena);
    String a(u"abc");
    EXPECT_EQ(a.Capacity(), 0u);  // not owned: never freed by the String
    EXPECT_EQ(arena.UsedUnits(), 4u);
    String b(u"defg");
    EXPECT_EQ(b.Str(), a.Str() + 4);  // the next units of the same block
    EXPECT_EQ(std::u16string(a.Str()), u"abc");

    // Capacity 0 fits nothing: the next non-empty assignment carves again.
    a = u"x";
    EXPECT_EQ(a.Capacity(), 0u);
    EXPECT_EQ(a.Str(), b.Str() + 5);
    a.Append(u"yz");
    EXPECT_EQ(std::u16string(a.Str()), u"xyz");
    EXPECT_EQ(arena.UsedUnits(), 4u + 5u + 2u + 4u);

    // A text of 1,024 units with its NUL does not fit a block.
    const std::u16string longText(1024, u'L');
    String c(longText.c_str());
    EXPECT_EQ(c.Capacity(), 1025u);
  }
  EXPECT_EQ(StringArena::Installed(), nullptr);
  String d(u"heap");
  EXPECT_EQ(d.Capacity(), 5u);
}

TEST_F(StringArenaTest, OnlyTheMainThreadCarves) {
  StringArena arena;
  StringArenaScope scope(arena);
  _dword workerCapacity = 0;
  std::thread worker([&workerCapacity] {
    String s(u"worker text");
    workerCapacity = s.Capacity();
  });
  worker.join();
  EXPECT_EQ(workerCapacity, 12u);

  ClearMainThread();  // no main thread named: nobody carves
  String t(u"abc");
  EXPECT_EQ(t.Capacity(), 4u);
  EXPECT_EQ(arena.UsedUnits(), 0u);
}

TEST_F(StringArenaTest, MovesToTheNextBlockAndRunsOut) {
  StringArena arena;
  _char* first = arena.Carve(1000);
  ASSERT_NE(first, nullptr);
  _char* second = arena.Carve(100);  // 1,100 > 1,024: next block
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(arena.BlockIndex(), 1u);
  EXPECT_EQ(arena.UsedUnits(), 100u);
  second[99] = u'z';  // the whole carved range is writable
  for (_dword i = 2; i < StringArena::kBlockCount; ++i) {
    ASSERT_NE(arena.Carve(StringArena::kBlockUnits), nullptr) << i;
  }
  EXPECT_EQ(arena.Carve(1), nullptr);  // 64 blocks used up
  EXPECT_EQ(arena.Carve(0), nullptr);
  EXPECT_EQ(arena.Carve(StringArena::kBlockUnits + 1), nullptr);

  // An exhausted arena leaves texts to the heap.
  StringArenaScope scope(arena);
  String s(u"from the heap");
  EXPECT_NE(s.Capacity(), 0u);

  // Rewinding reuses the blocks from the start.
  arena.Rewind();
  EXPECT_EQ(arena.BlockIndex(), 0u);
  EXPECT_EQ(arena.UsedUnits(), 0u);
  EXPECT_EQ(arena.Carve(8), first);
}
