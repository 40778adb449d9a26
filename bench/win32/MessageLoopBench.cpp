// The message loop sitting idle, for a measurement of its processor time
// from outside the process (bench/win32/message_loop_bench.py reads it from
// the host). Usage: orvex_loop_bench <minimised|background|wait> <seconds>.
// Prints "ready" when the measured part starts and "done rounds=N" when it
// ends, then waits for its standard input to close, so the measuring side
// can read the counters of a process that still exists.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/win32/EngineWindow.h"
#include "IdleBudget.h"
#include "engine/platform/win32/MessageLoop.h"

using namespace Orvex;

namespace {

OrvexBench::IdleBudget gBudget;

_bool CountingIdle(_dword elapsed) {
  return gBudget.Count(elapsed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return OrvexBench::Fail("usage: orvex_loop_bench <minimised|background|wait> <seconds>");
  const char* mode = argv[1];
  gBudget.mBudgetMs = static_cast<_dword>(std::atoi(argv[2])) * 1000;

  EngineWindow window;
  if (!window.Create(640, 480, 100, 100, u"Orvex loop bench", nullptr)) return OrvexBench::Fail("no window");
  HWND handle = window.Handle();
  HWND other = nullptr;
  if (std::strcmp(mode, "minimised") == 0) {
    ::ShowWindow(handle, SW_MINIMIZE);
    if (!::IsIconic(handle)) return OrvexBench::Fail("the window is not minimised");
  } else if (std::strcmp(mode, "background") == 0) {
    other = ::CreateWindowExW(0, L"STATIC", L"foreground", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                              nullptr, nullptr);
    ::SetForegroundWindow(other);
    if (::IsIconic(handle) || ::GetForegroundWindow() == handle) {
      return OrvexBench::Fail("the window is not in the background");
    }
  } else if (std::strcmp(mode, "wait") != 0) {
    return OrvexBench::Fail("unknown mode");
  }
  // Let creation and activation messages settle before the measured part.
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);

  std::printf("ready\n");
  std::fflush(stdout);
  if (std::strcmp(mode, "wait") == 0) {
    ::Sleep(gBudget.mBudgetMs);
  } else {
    MessageLoop::Run(handle, &CountingIdle, _false);
  }
  std::printf("done rounds=%lu\n", static_cast<unsigned long>(gBudget.mRounds));
  std::fflush(stdout);

  char line[16];
  while (std::fgets(line, sizeof(line), stdin) != nullptr) {
  }
  if (other != nullptr) ::DestroyWindow(other);
  return 0;
}
