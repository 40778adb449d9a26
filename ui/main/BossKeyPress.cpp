#include "ui/main/BossKeyPress.h"

namespace Orvex {

namespace {

// How often the held key is looked at, and for how long at most: a key-up
// the system never reported must not disable the boss key for good.
const UINT kPollMilliseconds = 30;
const DWORD kLongestHold = 30000;

UINT sHeldKey = 0;
UINT_PTR sTimer = 0;
ULONGLONG sHeldSince = 0;

void Release() {
  if (sTimer != 0) ::KillTimer(nullptr, sTimer);
  sTimer = 0;
  sHeldKey = 0;
}

void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
  const bool down = (::GetAsyncKeyState(int(sHeldKey)) & 0x8000) != 0;
  if (!down || ::GetTickCount64() - sHeldSince > kLongestHold) Release();
}

}  // namespace

_bool TakeBossKeyPress(UINT virtualKey) {
  if (sHeldKey != 0 && sHeldKey == virtualKey) return _false;
  Release();
  // Already up again (a short press handled late): nothing to wait for.
  if ((::GetAsyncKeyState(int(virtualKey)) & 0x8000) == 0) return _true;
  sTimer = ::SetTimer(nullptr, 0, kPollMilliseconds, Poll);
  if (sTimer != 0) {
    sHeldKey = virtualKey;
    sHeldSince = ::GetTickCount64();
  }
  return _true;
}

}  // namespace Orvex
