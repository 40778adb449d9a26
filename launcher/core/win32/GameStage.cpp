// The game stage: the main window hosts the game page and, inside it, the
// game window in which the loader draws.

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/platform/win32/MessageLoop.h"
#include "launcher/core/GameHost.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/GameParameterIdle.h"
#include "launcher/core/win32/GameWindow.h"
#include "launcher/core/win32/MainWindowSetup.h"
#include "launcher/core/win32/PagePlacement.h"
#include "launcher/core/win32/StagePages.h"
#include "launcher/core/win32/ServerDataFlow.h"
#include "launcher/core/win32/Stages.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/HeldWindows.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

namespace {

const _dword kShowMaximised = 0x100;

// Every idle turn of the game: the loader host, the server data, the title
// bar's flashing item, and the parameters of a game page that loads again.
_bool GameIdle(_dword elapsed) {
  if (GameHost* host = InstalledGameHost()) host->Tick();
  TickGameDownloads();
  MainWindow::Get().FlashTick();
  LoopState::Get().mRefreshGuard = 0;
  return ReadGameParametersIdle(elapsed);
}

void ShowMainWindow(const LauncherState& state) {
  if (FrameWindow* launcher = FrameWindow::Find(0)) {
    if (launcher->Handle() != nullptr) ShowTopWindow(launcher->Handle(), SW_HIDE);
  }
  HWND main = MainWindow::Get().Handle();
  ShowTopWindow(main, SW_SHOW);
  if (state.mMainStyle & kShowMaximised) ShowTopWindow(main, SW_MAXIMIZE);
}

}  // namespace

_bool RunGameStage() {
  LoopState& loop = LoopState::Get();
  const LauncherState& state = LauncherState::Get();
  PrintTrace(u"[MC] Show game window, game stage %d, mc type %d", loop.mGameStage, state.mMcType);
  if (loop.mGameStage != 2 && state.mMcType != 2) return _false;
  // The player closed the launcher as the game page arrived: the game does
  // not start (in a main window made again) after the close was allowed.
  if (loop.mExitState != _EXIT_RUNNING) {
    PrintTrace(u"[MC] Launcher closed, the game does not start");
    return _false;
  }
  if (!EnsureMainWindow()) {
    PrintTrace(u"[MC] Create main window fail");
    return _false;
  }
  loop.mGamePageFound = _false;
  loop.mFrameShown = _false;
  ShowMainWindow(state);

  HWND host = MainWindow::Get().Handle();
  WebPage* page = loop.mGamePage;
  if (page != _null) {
    MovePageIntoMainWindow(*page);
    SetStageHooks(*page);
    if (HWND inner = InnermostChild(page->Handle())) host = inner;
  }
  if (!GameWindowExists()) {
    CreateGameWindow(host);
  } else if (GameHost* gameHost = InstalledGameHost()) {
    gameHost->PrepareAndLoad();
  }
  if (page != _null) page->Show(_true);
  if (GameWindowExists()) {
    HWND game = GameWindow().Handle();
    ::ShowWindow(game, SW_SHOW);
    ::UpdateWindow(game);
    ::SetFocus(game);
  }
  loop.mRefreshGuard = 0;
  MessageLoop::Run(MainWindow::Get().Handle(), GameIdle, _false);
  return _true;
}

}  // namespace Orvex
