/*
 * Reports the attached window's focus and minimised state and drives its loading timer and
 * painting. Without a window the timer and painting calls do nothing, and the focus counts as
 * elsewhere.
 */
#include "launcher/core/win32/GameWindowSurface.h"

#include "engine/platform/Clock.h"

namespace Orvex {

GameFocus GameWindowSurface::Focus() const {
  if (mFocusAge.Stale(Clock::Tick())) mFocus = AskFocus();
  return mFocus;
}

GameFocus GameWindowSurface::AskFocus() const {
  HWND focus = ::GetFocus();
  // GetFocus sees only the calling thread's message queue, so it is null while another program has
  // the keyboard.
  if (focus == nullptr || mWindow == nullptr) return GameFocus::kElsewhere;
  if (focus == mWindow) return GameFocus::kOnGame;
  for (HWND ancestor = ::GetParent(mWindow); ancestor != nullptr; ancestor = ::GetParent(ancestor)) {
    if (ancestor == focus) return GameFocus::kOnAncestor;
  }
  return GameFocus::kElsewhere;
}

_bool GameWindowSurface::IsMinimised() const {
  // Minimising applies to the top-level window, so the root is tested, not the game's child
  // window.
  HWND top = mWindow != nullptr ? ::GetAncestor(mWindow, GA_ROOT) : nullptr;
  return top != nullptr && ::IsIconic(top);
}

void GameWindowSurface::StartLoadingTimer() {
  if (mWindow != nullptr) ::SetTimer(mWindow, kLoadingTimer, kLoadingTimerMilliseconds, nullptr);
}

void GameWindowSurface::StopLoadingTimer() {
  if (mWindow != nullptr) ::KillTimer(mWindow, kLoadingTimer);
}

void GameWindowSurface::PaintLoadingScreen(const LoadingScreen& screen) {
  if (mWindow == nullptr || !::IsWindow(mWindow)) return;
  mPainter.Paint(mWindow, screen.mFrame, screen.mProgress, screen.mErrorText);
}

}  // namespace Orvex
