// The game window's focus as the loader host sees it: on the game, on one of
// its ancestors, or elsewhere. Every turn of the game uses the last answer:
// it is asked again at once when one of our windows announced a focus
// change, otherwise after the refresh interval; a newly attached window is
// asked at once.

#include "launcher/core/win32/GameWindowSurface.h"

#include <gtest/gtest.h>

#include "engine/platform/Clock.h"
#include "engine/platform/win32/InputChanges.h"
#include "engine/platform/win32/UniqueHandle.h"

using namespace Orvex;

namespace {

HWND MakeWindow(DWORD style, HWND parent, const wchar_t* kind = L"STATIC") {
  return ::CreateWindowExW(0, kind, L"", style, 0, 0, 200, 150, parent, nullptr, nullptr, nullptr);
}

// A window of ours: its procedure announces activation and focus changes.
LRESULT CALLBACK AnnouncingProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
  InputChanges::Note(message);
  return ::DefWindowProcW(window, message, first, second);
}

const wchar_t* AnnouncingClass() {
  static const wchar_t* const kName = L"Orvex Announcing Window";
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = &AnnouncingProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kName;
  ::RegisterClassW(&windowClass);
  return kName;
}

// Waits past the age of the surface's focus answer.
void WaitPastRefresh() { ::Sleep(GameWindowSurface::kFocusRefreshMilliseconds + 8); }

}  // namespace

TEST(GameWindowSurfaceTest, FocusFollowsTheKeyboardFocusWithinItsRefresh) {
  UniqueWindow top(MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr));
  ASSERT_NE(top.Get(), nullptr);
  HWND page = MakeWindow(WS_CHILD | WS_VISIBLE, top.Get());
  HWND game = MakeWindow(WS_CHILD | WS_VISIBLE, page);
  ::SetForegroundWindow(top.Get());
  GameWindowSurface surface;
  surface.Attach(game);

  ::SetFocus(game);
  EXPECT_EQ(surface.Focus(), GameFocus::kOnGame);
  const struct {
    HWND focus;
    GameFocus seen;
  } cases[] = {
      {page, GameFocus::kOnAncestor},
      {top.Get(), GameFocus::kOnAncestor},
      {nullptr, GameFocus::kElsewhere},
      {game, GameFocus::kOnGame},
  };
  for (const auto& c : cases) {
    ::SetFocus(c.focus);
    WaitPastRefresh();
    EXPECT_EQ(surface.Focus(), c.seen) << (c.focus == nullptr ? "no focus" : "a window");
  }

  // Another window attached is asked at once.
  ::SetFocus(page);
  surface.Attach(page);
  EXPECT_EQ(surface.Focus(), GameFocus::kOnGame);
  surface.Attach(nullptr);
  EXPECT_EQ(surface.Focus(), GameFocus::kElsewhere);
}

// With the game window and its page ours, every focus change that touches
// them is seen on the next turn, long before the refresh interval; a change
// between windows that announce nothing waits for the refresh.
TEST(GameWindowSurfaceTest, AnnouncedFocusChangesAreSeenAtOnce) {
  UniqueWindow top(MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr));
  ASSERT_NE(top.Get(), nullptr);
  HWND page = MakeWindow(WS_CHILD | WS_VISIBLE, top.Get(), AnnouncingClass());
  HWND game = MakeWindow(WS_CHILD | WS_VISIBLE, page, AnnouncingClass());
  HWND quiet = MakeWindow(WS_CHILD | WS_VISIBLE, top.Get());
  ::SetForegroundWindow(top.Get());
  ::SetFocus(game);
  GameWindowSurface surface;
  surface.Attach(game);
  ASSERT_EQ(surface.Focus(), GameFocus::kOnGame);

  const struct {
    HWND focus;
    GameFocus seen;
  } cases[] = {
      {page, GameFocus::kOnAncestor}, {game, GameFocus::kOnGame},  {nullptr, GameFocus::kElsewhere},
      {game, GameFocus::kOnGame},     {quiet, GameFocus::kElsewhere}, {game, GameFocus::kOnGame},
  };
  for (const auto& c : cases) {
    ::SetFocus(c.focus);
    EXPECT_EQ(surface.Focus(), c.seen) << (c.focus == nullptr ? "no focus" : "a window");
  }

  // From the top window to another that is not ours: nothing announces it,
  // and the old answer stands until the refresh.
  ::SetFocus(top.Get());
  const _dword askedAt = Clock::Tick();
  EXPECT_EQ(surface.Focus(), GameFocus::kOnAncestor);
  const _dword before = InputChanges::Count();
  ::SetFocus(quiet);
  EXPECT_EQ(InputChanges::Count(), before);
  const GameFocus kept = surface.Focus();
  if (Clock::Tick() - askedAt < GameWindowSurface::kFocusRefreshMilliseconds) {
    EXPECT_EQ(kept, GameFocus::kOnAncestor);
  }
  WaitPastRefresh();
  EXPECT_EQ(surface.Focus(), GameFocus::kElsewhere);
}
