#pragma once

// The message loop that every stage of the launcher runs: it dispatches
// window messages, calls an idle callback between them, and sleeps so that
// the program stays cheap while it is not in use.

#include <windows.h>

#include "engine/common/Types.h"

namespace Orvex {

class MessageLoop {
 public:
  // Receives the milliseconds since the previous idle round (since the
  // loop's start for the first); false ends the loop.
  using IdleCallback = _bool (*)(_dword elapsedMilliseconds);

  // Runs until the quit message is taken (true) or the idle callback
  // answers false (false). Key-down messages are offered to the web
  // accelerator before they are translated and dispatched.
  static _bool Run(HWND window, IdleCallback idle, _bool busy);

  // The sleep after an idle round: 200 ms while the window is minimised,
  // 20 ms while it is not the foreground window, otherwise 10 ms when busy
  // and 0 ms when not.
  static _dword IdleSleep(HWND window, _bool busy);
};

}  // namespace Orvex
