#include "engine/platform/Clock.h"

#include <windows.h>

#include "engine/platform/win32/TimerGuard.h"

namespace Orvex {

namespace {

using TimeGetTimeFunction = DWORD(WINAPI*)();

// The multimedia timer, reached through its module's export rather than our
// import table, so that its entry is the function's real first instruction.
TimeGetTimeFunction MultimediaTimer() {
  static TimeGetTimeFunction function = [] {
    HMODULE winmm = ::LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (winmm == nullptr) winmm = ::GetModuleHandleW(L"winmm.dll");
    return winmm != nullptr ? reinterpret_cast<TimeGetTimeFunction>(
                                  reinterpret_cast<void*>(::GetProcAddress(winmm, "timeGetTime")))
                            : nullptr;
  }();
  return function;
}

}  // namespace

_dword Clock::Tick() {
  TimeGetTimeFunction timer = MultimediaTimer();
  if (timer == nullptr || TimerGuard::LooksPatched(reinterpret_cast<const void*>(timer))) {
    return TimerGuard::SharedTick();
  }
  return timer();
}

_qword Clock::Counter() {
  LARGE_INTEGER now;
  if (!::QueryPerformanceCounter(&now)) return 0;
  return static_cast<_qword>(now.QuadPart);
}

_qword Clock::Frequency() {
  static const _qword frequency = [] {
    LARGE_INTEGER f;
    return ::QueryPerformanceFrequency(&f) ? static_cast<_qword>(f.QuadPart) : 0;
  }();
  return frequency;
}

}  // namespace Orvex
