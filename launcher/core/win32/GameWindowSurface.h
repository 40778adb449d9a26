#pragma once

// The game window as the loader host's surface: the keyboard focus, the
// loading screen's 100 ms timer and its painting.

#include <windows.h>

#include "engine/platform/win32/InputChanges.h"
#include "launcher/delivery/GameSurface.h"
#include "ui/main/LoadingScreenPainter.h"

namespace Orvex {

class GameWindowSurface : public GameSurface {
 public:
  // The loading screen's timer on the game window.
  static constexpr UINT_PTR kLoadingTimer = 1;
  static constexpr UINT kLoadingTimerMilliseconds = 100;

  // Every turn of the game uses the last answer about the focus until a
  // window procedure notes a focus change, or this long at most.
  static constexpr _dword kFocusRefreshMilliseconds = 100;

  void Attach(HWND window) {
    mWindow = window;
    mFocusAge.Forget();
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
  mutable InputAnswerAge mFocusAge{kFocusRefreshMilliseconds};
};

}  // namespace Orvex
