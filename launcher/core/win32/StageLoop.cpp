#include "launcher/core/win32/StageLoop.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "launcher/core/GameHost.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/GameWindow.h"
#include "launcher/core/win32/IMWindow.h"
#include "launcher/core/win32/PagePlacement.h"
#include "launcher/core/win32/ServerDataFlow.h"
#include "launcher/core/win32/StartMode.h"
#include "launcher/core/win32/Stages.h"
#include "launcher/core/win32/VideoWindow.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/web/win32/PageList.h"
#include "ui/web/win32/WebPage.h"
#include "launcher/core/FrameIds.h"

namespace Orvex {

namespace {

// The title bar's items that the server data fill.

_bool RunChosenStage(_long mcType) {
  switch (mcType) {
    case 0:
      return RunWebStage();
    case 1:
      return RunFrameStage();
    case 2:
      return RunLoaderStage();
    default:
      // An unknown type counts as a stage that pumped nothing, so the game stage alone decides
      // whether the loop goes on.
      return _false;
  }
}

void HideAllFrames() {
  for (_long id = 0; id < _long(_FRAME_COUNT); ++id) {
    FrameWindow* frame = FrameWindow::Find(id);
    if (frame != nullptr && frame->Handle() != nullptr) ::ShowWindow(frame->Handle(), SW_HIDE);
  }
}

}  // namespace

void ResetCycle() {
  LoopState& loop = LoopState::Get();
  const LauncherState& state = LauncherState::Get();
  loop.mGameStage = 0;
  loop.mGamePageFound = _false;
  loop.mLoginDone = _false;
  loop.mLastPageURL = u"";
  StopGameDownloads();
  DeleteIMWindow();
  DeleteVideoWindow();
  // The host is unloaded while the game window still exists; the window is destroyed after it.
  if (GameHost* host = InstalledGameHost()) host->Unload();
  if (GameWindowExists()) {
    loop.mParamWaitStart = 0;
    DestroyGameWindow();
  }

  FrameWindow* launcher = FrameWindow::Find(0);
  WebPage* page = FindPage(-1);
  // Only type 1 shows the page in a frame window, so only then is page -1 handed back to frame
  // window 0. For other types it stays where it is.
  if (state.mMcType == 1 && page != nullptr && launcher != nullptr && launcher->Handle() != nullptr) {
    AttachPageToFrame(*page, *launcher);
  }
  HideAllFrames();
  if (state.mMcType == 1) {
    if (HWND main = MainWindow::Get().Handle()) ::ShowWindow(main, SW_HIDE);
  }

  MainWindow& main = MainWindow::Get();
  main.UpdateTitleBarItem(_IM_MENU_ID, u"", state.mIMTitle, 0);
  for (_long id : {kUserItem, kDropDownItem, kServerItem}) main.UpdateTitleBarItem(id, u"", u"", 0);
}

void RunStageLoop() {
  // A whole start: a new build that got here keeps its place.
  ConfirmProgramUpgrade();
  LoopState& loop = LoopState::Get();
  while (loop.mExitState == _EXIT_RUNNING) {
    const _long mcType = LauncherState::Get().mMcType;
    _bool pumped = RunChosenStage(mcType);
    pumped = RunGameStage() || pumped;
    ResetCycle();
    // A cycle that could show nothing would only come round again at once.
    if (!pumped && loop.mExitState == _EXIT_RUNNING) {
      PrintTraceAndError(u"[MC] Stage %d has nothing to show, the launcher ends", mcType);
      break;
    }
  }
}

}  // namespace Orvex
