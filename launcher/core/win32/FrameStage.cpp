// The frame stage: the launcher window with its page, until the page reaches
// the game's address; then the main window, hidden, waits for the game's
// parameters.

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/platform/win32/MessageLoop.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/GameParameterIdle.h"
#include "launcher/core/win32/MainWindowSetup.h"
#include "launcher/core/win32/PagePlacement.h"
#include "launcher/core/win32/Stages.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/HeldWindows.h"
#include "ui/main/MainWindow.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {

// The launcher window shows, the main window does not, and the game page of
// an earlier cycle is back in the launcher window.
void ShowLauncherWindow(LoopState& loop) {
  loop.mFrameShown = _true;
  FrameWindow* launcher = FrameWindow::Find(0);
  HWND window = launcher != nullptr ? launcher->Handle() : nullptr;
  if (window != nullptr) {
    // A picture drawn while the window was hidden is pushed as it shows.
    ShowTopWindow(window, SW_SHOW);
  }
  if (HWND main = MainWindow::Get().Handle()) ShowTopWindow(main, SW_HIDE);
  if (loop.mGamePage != _null && window != nullptr) {
    if (loop.mGamePage->mMode != WebPage::kPopup) AttachPageToFrame(*loop.mGamePage, *launcher);
    loop.mGamePage->Show(_false);
  }
  if (window != nullptr && !LauncherHeld()) {
    ::SetForegroundWindow(window);
    ::SetFocus(window);
    // The page popup stays above the window it belongs to, which has just
    // come to the top.
    if (launcher->mPagePopup != nullptr) {
      ::SetWindowPos(launcher->mPagePopup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

}  // namespace

_bool RunFrameStage() {
  LoopState& loop = LoopState::Get();
  PrintTrace(u"[MC] Show frame window, %d, %d", loop.mGamePageFound ? 1 : 0, loop.mRefreshGuard);
  _bool pumped = _false;
  if (!loop.mGamePageFound) {
    ShowLauncherWindow(loop);
    FrameWindow* launcher = FrameWindow::Find(0);
    if (loop.mRefreshGuard == 0 && launcher != nullptr && launcher->Handle() != nullptr) {
      MessageLoop::Run(launcher->Handle(), nullptr, _true);
      pumped = _true;
    }
    if (!loop.mGamePageFound && loop.mRefreshGuard == 0) {
      PrintTrace(u"[MC] Show frame window return, %d, %d", 0, 0);
      return pumped;
    }
  }
  if (!EnsureMainWindow()) return pumped;
  if (loop.mGamePageFound || loop.mRefreshGuard != 0) {
    PrintTrace(u"[MC] No game window, continue loop main window.");
    MessageLoop::Run(MainWindow::Get().Handle(), ReadGameParametersIdle, _true);
    pumped = _true;
  }
  return pumped;
}

}  // namespace Orvex
