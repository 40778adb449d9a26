/*
 * Answers a refresh by the state the game is in. GameRuns separates a plain page reload from the
 * game's own cases, which share the guard in LoopState and are chosen by LauncherState's type and
 * the login flag.
 */
#include "launcher/core/win32/Refresh.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "launcher/core/GameHost.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LocationSwitch.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/GameWindow.h"
#include "ui/web/win32/PageList.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {

// What a logged-in game is sent to refresh itself.
const _dword kGameRefresh = 1091;

// The window's existence is tested before its handle is used. A true result also means that the
// host is not null, on which RefreshLauncher relies.
_bool GameRuns() {
  GameHost* host = InstalledGameHost();
  return GameWindowExists() && ::IsWindowVisible(GameWindow().Handle()) && host != _null && host->IsLoaded();
}

void RefreshFirstVisiblePage() {
  const Array<PageEntry>& pages = LauncherState::Get().mPages;
  for (_dword i = 0; i < pages.Count(); ++i) {
    WebPage* page = pages[i].mPage;
    if (page == _null || page->Handle() == nullptr || !::IsWindowVisible(page->Handle())) continue;
    page->Refresh();
    return;
  }
}

}  // namespace

void RefreshLauncher() {
  if (!GameRuns()) {
    RefreshFirstVisiblePage();
    return;
  }
  LoopState& loop = LoopState::Get();
  // Further refreshes are dropped while the guard is up; SwitchPage lowers it when it moves to a
  // frame address.
  if (loop.mRefreshGuard != 0) return;
  ++loop.mRefreshGuard;
  if (LauncherState::Get().mMcType == 2) {
    PrintTrace(u"[MC] Refresh, re-initializing");
    GameHost& host = *InstalledGameHost();
    host.Unload();
    host.PrepareLoaderStage();
    host.PrepareAndLoad();
  } else if (loop.mLoginDone) {
    PrintTrace(u"[MC] Send msg to game, %d, %d, %d", kGameRefresh, 1, 0);
    _long answer = 0;
    ForwardToGame(WindowMessage{GameWindow().Handle(), kGameRefresh, 1, 0}, answer);
  } else {
    WebPage* launcherPage = FindPage(-1);
    const String url = launcherPage != _null ? launcherPage->CurrentURL() : String();
    PrintTrace(u"[MC] Refresh %ls", url.Str());
    // The page restarts at its own address, and the quit message then ends the running message
    // loop.
    SwitchLocation(url, _true);
    ::PostQuitMessage(0);
  }
}

}  // namespace Orvex
