#include "engine/platform/win32/MessageLoop.h"

#include "engine/platform/Clock.h"
#include "engine/platform/win32/PointerMessages.h"
#include "engine/platform/win32/WebAccelerator.h"

namespace Orvex {

_dword MessageLoop::IdleSleep(HWND window, _bool busy) {
  if (::IsIconic(window)) return 200;
  if (::GetForegroundWindow() != window) return 20;
  return busy ? 10 : 0;
}

_bool MessageLoop::Run(HWND window, IdleCallback idle, _bool busy) {
  _dword last = Clock::Tick();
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
    const _dword sleep = IdleSleep(window, busy);
    if (sleep != 0) ::SleepEx(sleep, TRUE);
    last = now;
  }
}

}  // namespace Orvex
