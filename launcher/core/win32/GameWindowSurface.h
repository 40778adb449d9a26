#pragma once

// The game window as the loader host's surface: the keyboard focus, the
// loading screen's 100 ms timer and its painting.

#include <windows.h>

#include "launcher/delivery/GameSurface.h"
#include "ui/main/LoadingScreenPainter.h"

namespace Orvex {

class GameWindowSurface : public GameSurface {
 public:
  // The loading screen's timer on the game window.
  static constexpr UINT_PTR kLoadingTimer = 1;
  static constexpr UINT kLoadingTimerMilliseconds = 100;

  // The focus is a round trip to the window server on some systems (about
  // 35 us under Wine): every turn of the game uses the answer of the last
  // few milliseconds.
  static constexpr _dword kFocusRefreshMilliseconds = 8;

  void Attach(HWND window) {
    mWindow = window;
    mFocusKnown = _false;
  }

  _handle Window() const override { return mWindow; }
  GameFocus Focus() const override;
  _bool IsMinimised() const override;
  void Rest(_dword milliseconds) override { ::Sleep(milliseconds); }
  void OpenLoadingScreen() override { mPainter.Open(nullptr); }
  void StartLoadingTimer() override;
  void StopLoadingTimer() override;
  void PaintLoadingScreen(const LoadingScreen& screen) override;
  void CloseLoadingScreen() override { mPainter.Close(); }

 private:
  GameFocus AskFocus() const;

  HWND mWindow = nullptr;
  LoadingScreenPainter mPainter;
  mutable GameFocus mFocus = GameFocus::kElsewhere;
  mutable _dword mFocusAskedAt = 0;
  mutable _bool mFocusKnown = _false;
};

}  // namespace Orvex
