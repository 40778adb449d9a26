// The game window's focus as the loader host sees it: on the game, on one of
// its ancestors, or elsewhere. The answer is at most a few milliseconds old
// (every turn of the game asks), and a newly attached window is asked at
// once.

#include "launcher/core/win32/GameWindowSurface.h"

#include <gtest/gtest.h>

#include "engine/platform/win32/UniqueHandle.h"

using namespace Orvex;

namespace {

HWND MakeWindow(DWORD style, HWND parent) {
  return ::CreateWindowExW(0, L"STATIC", L"", style, 0, 0, 200, 150, parent, nullptr, nullptr, nullptr);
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
