/*
 * Moves the launcher's page, entry -1 of the page list, to another address.
 * InstallPageLocationSwitcher hands SwitchPage to the location switch. A restart first replaces
 * the page through RestartPage; then the page navigates, and the address decides the type and
 * stage kept in LauncherState and LoopState.
 */
#include "launcher/core/win32/PageLocationSwitcher.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LocationSwitch.h"
#include "launcher/core/LoopState.h"
#include "launcher/delivery/UrlPrefixes.h"
#include "launcher/core/win32/StagePages.h"
#include "ui/frame/FrameWindow.h"
#include "ui/web/win32/PageList.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {

// The browser options every launcher page gets.
void SetPageSwitches(WebPage& page) {
  for (_char letter : {u's', u'a', u'm', u'c'}) page.SetSiteSwitch(letter);
}

// A new page in the old one's place: the same parent and rectangle. The
// launcher window's page popup stays a popup over its frame, since a child
// of a layered window never shows.
WebPage* RestartPage(WebPage* old) {
  const _long mode = old->mMode == WebPage::kPopup ? WebPage::kPopup : WebPage::kChild;
  HWND parent = mode == WebPage::kPopup ? old->mOwner : ::GetParent(old->Handle());
  RECT rect = {0, 0, 0, 0};
  ::GetWindowRect(old->Handle(), &rect);
  // The screen rectangle becomes relative to the owner's corner for a popup and to the parent's
  // client area for a child. A popup at 110,90 over an owner at 100,50 is created at 10,40.
  if (mode == WebPage::kPopup && parent != nullptr) {
    RECT owner;
    ::GetWindowRect(parent, &owner);
    ::OffsetRect(&rect, -owner.left, -owner.top);
  } else if (parent != nullptr) {
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  const _bool wasPopup = FrameWindow::Find(0) != nullptr && FrameWindow::Find(0)->mPagePopup == old->Handle();
  LoopState& loop = LoopState::Get();
  // The loop must not keep pointing at a page that is being replaced.
  if (loop.mGamePage == old) loop.mGamePage = _null;
  SetPage(-1, nullptr);
  WebPage* page = WebPage::Create(mode, parent, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (page == nullptr) return nullptr;
  // Hooks and switches go on before SwitchPage navigates, so the first load already runs with
  // them.
  SetStageHooks(*page);
  SetPageSwitches(*page);
  SetPage(-1, page);
  if (wasPopup) FrameWindow::Find(0)->mPagePopup = page->Handle();
  return page;
}

void SwitchPage(StringPtr url, _bool restart) {
  WebPage* page = FindPage(-1);
  if (page == nullptr) return;
  if (restart) page = RestartPage(page);
  if (page == nullptr) {
    PrintTraceAndError(u"[MC] Launcher page not made again for %ls", url.Str());
    return;
  }
  page->Navigate(url);
  LauncherState& state = LauncherState::Get();
  // A frame address starts its stage over and lowers the refresh guard, so RefreshLauncher acts
  // again; other addresses leave both as they are.
  if (StartsWithAny(String(url), state.mFrameURLs)) {
    state.mMcType = 1;
    PrintTrace(u"[MC] Switching to frame url %ls", url.Str());
    LoopState& loop = LoopState::Get();
    loop.mGameStage = 0;
    loop.mRefreshGuard = 0;
  } else {
    state.mMcType = 0;
  }
}

}  // namespace

void InstallPageLocationSwitcher() { InstallLocationSwitcher(SwitchPage); }

}  // namespace Orvex
