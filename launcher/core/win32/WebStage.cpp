// The web stage: the script's start page in the main window.

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/platform/win32/MessageLoop.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/GameParameterIdle.h"
#include "launcher/core/win32/MainWindowSetup.h"
#include "launcher/core/win32/StagePages.h"
#include "launcher/core/win32/Stages.h"
#include "ui/main/HeldWindows.h"
#include "ui/main/MainWindow.h"
#include "ui/web/win32/PageList.h"

namespace Orvex {

_bool RunWebStage() {
  PrintTrace(u"[MC] Show web window");
  const LauncherState& state = LauncherState::Get();
  HWND main = MainWindow::Get().Handle();
  if (main == nullptr) {
    if (!EnsureMainWindow()) return _false;
    main = MainWindow::Get().Handle();
    if (WebPage* page = ShowPage(-1, u"", nullptr, _true)) {
      page->mOnNavigateComplete = OnPageLoaded;
      page->mOnDocumentComplete = ClearBlur;
      PrintTrace(u"[MC] Show page at: %ls", state.mStartURL.Str());
      page->Navigate(state.mStartURL);
    }
  }
  ShowTopWindow(main, SW_SHOW);
  if (WebPage* page = FindPage(-1)) {
    if (::IsIconic(main)) ShowTopWindow(main, SW_RESTORE);
    RECT client;
    ::GetClientRect(main, &client);
    ::MoveWindow(page->Handle(), 0, 0, client.right, client.bottom, TRUE);
    page->Show(_false);
  }
  MessageLoop::Run(main, ReadGameParametersIdle, _true);
  return _true;
}

}  // namespace Orvex
