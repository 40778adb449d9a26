// Reading the game page's "param" elements: the wait for them, its timeout,
// and which elements make the game known.

#include "launcher/delivery/GameParameters.h"

#include <gtest/gtest.h>

using namespace Orvex;

namespace {

// Calls ReadGameParameters on a page held in memory, so each test sets the address, the elements
// and the clock itself and counts the reloads. Two values live on between calls in the caller:
// waitStart, where 0 means that no wait is running, and the found parameters. The first test is
// one sequence in which each call depends on the waitStart left by the call before. The second
// judges separate pages in one call each.
class FakePage : public ParameterPage {
 public:
  String URL() const override { return mURL; }
  std::vector<PageParameter> Params() const override { return mParams; }
  void Reload() override { ++mReloads; }

  String mURL = u"http://games.test/play?sid=3";
  std::vector<PageParameter> mParams;
  int mReloads = 0;
};

PageParameter P(const char16_t* name, const char16_t* value) { return PageParameter{String(name), String(value)}; }

}  // namespace

TEST(GameParametersTest, FewElementsWaitThenReloadTheGamePageOrGiveUpOnAFramePage) {
  Array<String> frames;
  frames.Add(String(u"http://games.test/frame"));
  FakePage page;
  page.mParams = {P(u"libmd5", u"abc")};
  GameParameters found;
  _dword waitStart = 0;
  // One element is too few to judge, so the call starts a wait by storing its own time, 5000.
  EXPECT_EQ(ReadGameParameters(page, 5000, 3000, frames, waitStart, found), ParameterRead::kWaiting);
  EXPECT_EQ(waitStart, 5000u);
  // 8000 - 5000 is exactly the limit of 3000, which still waits; 8001 is the first time past it.
  EXPECT_EQ(ReadGameParameters(page, 8000, 3000, frames, waitStart, found), ParameterRead::kWaiting);
  EXPECT_EQ(page.mReloads, 0);
  EXPECT_EQ(ReadGameParameters(page, 8001, 3000, frames, waitStart, found), ParameterRead::kReloaded);
  EXPECT_EQ(page.mReloads, 1);
  // The reload ends the wait, so the fresh page gets the full time again.
  EXPECT_EQ(waitStart, 0u);

  // A wait that starts on the clock's 0 still runs out.
  EXPECT_EQ(ReadGameParameters(page, 0, 3000, frames, waitStart, found), ParameterRead::kWaiting);
  EXPECT_NE(waitStart, 0u);

  // An address below a listed frame counts as that frame. 3101 - 100 = 3001 is over the limit, yet
  // nothing is reloaded.
  page.mURL = u"http://games.test/frame/list";
  page.mParams.clear();
  waitStart = 100;
  EXPECT_EQ(ReadGameParameters(page, 3101, 3000, frames, waitStart, found), ParameterRead::kFrameTimeout);
  EXPECT_EQ(page.mReloads, 1);
}

TEST(GameParametersTest, TheLoaderDigestAndAddressAreBothNeededAndLaterElementsWin) {
  struct Case {
    std::vector<PageParameter> params;
    ParameterRead expected;
  };
  // Two elements are enough to be judged at once, hence kIncomplete and not kWaiting. Names match
  // by exact case, so "LibUrl" is not the address, and an empty digest counts as none.
  const Case cases[] = {
      {{P(u"liburl", u"http://x/l.dll"), P(u"size", u"12")}, ParameterRead::kIncomplete},
      {{P(u"libmd5", u"d1"), P(u"LibUrl", u"http://x/l.dll")}, ParameterRead::kIncomplete},
      {{P(u"libmd5", u""), P(u"liburl", u"http://x/l.dll")}, ParameterRead::kIncomplete},
      {{P(u"libmd5", u"d1"), P(u"liburl", u"http://x/l.dll")}, ParameterRead::kFound},
  };
  for (const Case& c : cases) {
    FakePage page;
    page.mParams = c.params;
    GameParameters found;
    _dword waitStart = 0;
    EXPECT_EQ(ReadGameParameters(page, 10, 3000, Array<String>(), waitStart, found), c.expected);
  }

  FakePage page;
  // The second libmd5 and size replace the first ones. "param1" and "paramServer" are kept in page
  // order, while "Param2" fails on its capital letter.
  page.mParams = {P(u"libmd5", u"old"),  P(u"param1", u"a=b"), P(u"liburl", u"http://x/l.dll"),
                  P(u"size", u"x12"),    P(u"libmd5", u"new"), P(u"paramServer", u"s1"),
                  P(u"Param2", u"skip"), P(u"size", u"250")};
  GameParameters found;
  // A wait left running must be cleared by a successful read.
  _dword waitStart = 77;
  ASSERT_EQ(ReadGameParameters(page, 10, 3000, Array<String>(), waitStart, found), ParameterRead::kFound);
  EXPECT_TRUE(found.mLoaderMD5 == u"new");
  EXPECT_TRUE(found.mLoaderURL == u"http://x/l.dll");
  EXPECT_EQ(found.mSizeMB, 250);
  ASSERT_EQ(found.mLoaderParams.size(), 2u);
  EXPECT_TRUE(found.mLoaderParams[0].mName == u"param1");
  EXPECT_TRUE(found.mLoaderParams[1].mValue == u"s1");
  EXPECT_EQ(waitStart, 0u);
}
