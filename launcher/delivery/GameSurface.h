#pragma once

// The game window as the loader host sees it: where the keyboard focus is,
// the loading screen's timer and painting. The Windows launcher paints into
// the game window (win32/GameWindowSurface.h); tests record the calls.

#include "engine/common/String.h"
#include "engine/common/Types.h"

namespace Orvex {

enum class GameFocus {
  kOnGame,      // the game window has the keyboard focus
  kOnAncestor,  // one of its ancestors has it (the title bar, the page)
  kElsewhere,   // another window or none
};

// What one loading-screen picture shows.
struct LoadingScreen {
  _dword mFrame = 0;       // animation frame, 0 to 23
  _float mProgress = 0.0f; // the loader download's progress, 1.0 complete
  String mErrorText;       // "" when there is nothing to say
};

class GameSurface {
 public:
  virtual ~GameSurface() = default;

  virtual _handle Window() const = 0;
  virtual GameFocus Focus() const = 0;
  virtual _bool IsMinimised() const = 0;
  // Gives up the processor while the game is in the background.
  virtual void Rest(_dword milliseconds) = 0;

  // The loading screen's resources (animation, fonts) and its 100 ms timer,
  // which keeps the message pump turning until the first frame.
  virtual void OpenLoadingScreen() = 0;
  virtual void StartLoadingTimer() = 0;
  virtual void StopLoadingTimer() = 0;
  virtual void PaintLoadingScreen(const LoadingScreen& screen) = 0;
  // Frees what OpenLoadingScreen made; harmless when nothing is open.
  virtual void CloseLoadingScreen() = 0;
};

}  // namespace Orvex
