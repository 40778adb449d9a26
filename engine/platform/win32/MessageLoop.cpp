#include "engine/platform/win32/MessageLoop.h"

#include "engine/platform/Clock.h"
#include "engine/platform/win32/InputChanges.h"
#include "engine/platform/win32/PointerMessages.h"
#include "engine/platform/win32/WebAccelerator.h"

namespace Orvex {

namespace {

// A running loop asks which window is in the foreground when one of our
// windows was activated or deactivated, and otherwise after this long.
const _dword kForegroundRefreshMilliseconds = 100;

_dword SleepFor(_bool minimised, _bool foreground, _bool busy) {
  if (minimised) return 200;
  if (!foreground) return 20;
  return busy ? 10 : 0;
}

}  // namespace

_dword MessageLoop::IdleSleep(HWND window, _bool busy) {
  return SleepFor(::IsIconic(window) != FALSE, ::GetForegroundWindow() == window, busy);
}

_bool MessageLoop::Run(HWND window, IdleCallback idle, _bool busy) {
  _dword last = Clock::Tick();
  InputAnswerAge foregroundAge(kForegroundRefreshMilliseconds);
  _bool foreground = _false;
  MSG message;
  for (;;) {
    if (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return _true;
      // A posted pointer is never one of ours to read.
      if (DropPostedPointerMessage(message)) continue;
      // The page sees the key first; the message is dispatched in any case.
      if (message.message == WM_KEYDOWN) WebAccelerator::Offer(message);
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
      continue;
    }
    const _dword now = Clock::Tick();
    if (idle != nullptr && !idle(now - last)) return _false;
    // 0 ms is no sleep at all: even a zero sleep gives the processor away
    // whenever another thread is ready, which slows the game down.
    if (foregroundAge.Stale(now)) foreground = ::GetForegroundWindow() == window;
    const _dword sleep = SleepFor(::IsIconic(window) != FALSE, foreground, busy);
    if (sleep != 0) ::SleepEx(sleep, TRUE);
    last = now;
  }
}

}  // namespace Orvex
