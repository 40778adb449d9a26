// The main window with its custom title bar shown and in the background,
// its message loop idle, for a measurement of its processor time from
// outside the process (bench/win32/message_loop_bench.py). Same protocol as
// orvex_loop_bench: usage orvex_main_idle_bench <background> <seconds>;
// prints "ready", then "done rounds=N", then waits for its input to close.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "IdleBudget.h"
#include "engine/platform/win32/MessageLoop.h"
#include "ui/controls/SkinImage.h"
#include "ui/main/MainWindow.h"

using namespace Orvex;

namespace {

OrvexBench::IdleBudget gBudget;

_bool CountingIdle(_dword elapsed) {
  MainWindow::Get().FlashTick();
  return gBudget.Count(elapsed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "background") != 0) {
    return OrvexBench::Fail("usage: orvex_main_idle_bench background <seconds>");
  }
  gBudget.mBudgetMs = static_cast<_dword>(std::atoi(argv[2])) * 1000;

  MainWindow& main = MainWindow::Get();
  main.mTitleLeft = LoadSkinImage(u"title_left.png");
  main.mTitleMiddle = LoadSkinImage(u"title_mid.png");
  main.mTitleRight = LoadSkinImage(u"title_right.png");
  main.mSkin.mBorderWidth = 2;
  if (!main.HasCustomTitleBar()) return OrvexBench::Fail("no skin");
  if (!main.Create(100, 100, 800, 600, u"Orvex main idle bench", 0x71)) return OrvexBench::Fail("no window");
  ::ShowWindow(main.Handle(), SW_SHOW);
  HWND other = ::CreateWindowExW(0, L"STATIC", L"foreground", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
  ::SetForegroundWindow(other);
  if (::GetForegroundWindow() == main.Handle()) return OrvexBench::Fail("the main window is not in the background");
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);

  std::printf("ready\n");
  std::fflush(stdout);
  MessageLoop::Run(main.Handle(), &CountingIdle, _false);
  std::printf("done rounds=%lu\n", static_cast<unsigned long>(gBudget.mRounds));
  std::fflush(stdout);

  char line[16];
  while (std::fgets(line, sizeof(line), stdin) != nullptr) {
  }
  ::DestroyWindow(other);
  main.Destroy();
  main.DestroyMenus();
  return 0;
}
