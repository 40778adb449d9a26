#include "engine/platform/win32/MessageLoop.h"

#include "engine/platform/Clock.h"
#include "engine/platform/win32/PointerMessages.h"
#include "engine/platform/win32/WebAccelerator.h"

namespace Orvex {

namespace {

// Asking which window is in the foreground is a round trip to the window
// server on some systems (about 35 us under Wine, a good part of a game's
// turn): a busy loop asks again only after this many milliseconds.
const _dword kForegroundRefreshMilliseconds = 8;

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
  _bool foreground = ::GetForegroundWindow() == window;
  _dword foregroundAskedAt = last;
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
    if (now - foregroundAskedAt >= kForegroundRefreshMilliseconds) {
      foreground = ::GetForegroundWindow() == window;
      foregroundAskedAt = now;
    }
    const _dword sleep = SleepFor(::IsIconic(window) != FALSE, foreground, busy);
    if (sleep != 0) ::SleepEx(sleep, TRUE);
    last = now;
  }
}

}  // namespace Orvex
