// The count of activation and focus messages, and the age of an answer kept
// between turns: asked again at once after a counted message, otherwise only
// once the refresh interval has gone by.

#include "engine/platform/win32/InputChanges.h"

#include <gtest/gtest.h>

#include "engine/platform/win32/EngineWindow.h"
#include "engine/platform/win32/UniqueHandle.h"

using namespace Orvex;

TEST(InputChangesTest, OnlyActivationAndFocusMessagesCount) {
  const struct {
    UINT message;
    bool counts;
  } cases[] = {
      {WM_ACTIVATE, true}, {WM_ACTIVATEAPP, true}, {WM_NCACTIVATE, true}, {WM_SETFOCUS, true},
      {WM_KILLFOCUS, true}, {WM_PAINT, false},     {WM_TIMER, false},     {WM_MOUSEMOVE, false},
      {WM_MOUSEACTIVATE, false},
  };
  for (const auto& c : cases) {
    const _dword before = InputChanges::Count();
    InputChanges::Note(c.message);
    EXPECT_EQ(InputChanges::Count() - before, c.counts ? 1u : 0u) << "message " << c.message;
  }
}

TEST(InputChangesTest, AnAnswerIsAskedAgainAfterAChangeOrTheRefresh) {
  InputAnswerAge age(100);
  EXPECT_TRUE(age.Stale(1000)) << "the first question asks";
  EXPECT_FALSE(age.Stale(1000));
  EXPECT_FALSE(age.Stale(1099));
  EXPECT_TRUE(age.Stale(1100)) << "the refresh interval went by";
  EXPECT_FALSE(age.Stale(1101));

  InputChanges::Note(WM_PAINT);
  EXPECT_FALSE(age.Stale(1102));
  InputChanges::Note(WM_KILLFOCUS);
  EXPECT_TRUE(age.Stale(1103)) << "a focus change was announced";
  EXPECT_FALSE(age.Stale(1104)) << "one announcement asks once";

  age.Forget();
  EXPECT_TRUE(age.Stale(1105));
  // The tick counter wraps after 49 days.
  EXPECT_FALSE(age.Stale(1105 + 50));
  InputAnswerAge wrapping(100);
  EXPECT_TRUE(wrapping.Stale(0xFFFFFFF0u));
  EXPECT_FALSE(wrapping.Stale(0x10u));
  EXPECT_TRUE(wrapping.Stale(0x60u));
}

// Our windows announce their own activation and focus: the engine window
// counts what a real focus change sends it.
TEST(InputChangesTest, AnEngineWindowAnnouncesItsFocusChanges) {
  EngineWindow window;
  ASSERT_TRUE(window.Create(200, 150, 40, 40, u"input changes", nullptr));
  UniqueWindow other(::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 300, 40, 50, 50, nullptr,
                                       nullptr, nullptr, nullptr));
  ::SetForegroundWindow(window.Handle());
  ::SetFocus(window.Handle());

  _dword before = InputChanges::Count();
  ::SetFocus(nullptr);
  EXPECT_GT(InputChanges::Count(), before) << "losing the focus";
  before = InputChanges::Count();
  ::SetFocus(window.Handle());
  EXPECT_GT(InputChanges::Count(), before) << "taking the focus";
  before = InputChanges::Count();
  ::SetForegroundWindow(other.Get());
  EXPECT_GT(InputChanges::Count(), before) << "going to the background";
  window.Destroy();
}
