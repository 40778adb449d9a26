#pragma once

#include "engine/common/String.h"
#include "engine/common/Types.h"

namespace Orvex {

class WebPage;

// Why the launcher ends (LoopState::mExitState).
enum : _long {
  _EXIT_RUNNING = 0,
  _EXIT_USER_CLOSED = 1,    // the user closed the launcher
  _EXIT_ENDED = 2,          // another instance started, or a closing dialog was closed
  _EXIT_CONFIRMING = 3,     // an exit confirmation box is open
};

// The stage loop's process-wide state, besides LauncherState.
struct LoopState {
  _long mExitState = _EXIT_RUNNING;
  _long mGameStage = 0;  // 0 no game known, 1 quiet URL seen, 2 parameters read
  _bool mGamePageFound = _false;
  WebPage* mGamePage = _null;
  _bool mFrameShown = _false;
  _long mRefreshGuard = 0;
  _bool mLoginDone = _false;
  String mLastPageURL;
  _dword mParamWaitStart = 0;  // ms; 0 = not waiting

  // The process's loop state.
  static LoopState& Get();
};

}  // namespace Orvex
