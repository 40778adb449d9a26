/*
 * Switches between the main window's pages and watches their navigation for the game page. A page
 * carrying all the stage hooks hides when it starts to navigate and shows again once an ordinary
 * address has loaded. A quiet address leaves it hidden and moves mGameStage to 1. The hooks pass
 * their findings to the stages through LoopState, and in the frame stage a found game page also
 * posts the quit message that ends the running message loop.
 */
#include "launcher/core/win32/StagePages.h"

#include "engine/common/Print.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "launcher/delivery/UrlPrefixes.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/web/win32/PageList.h"

namespace Orvex {

namespace {

_bool Visible(HWND window) { return window != nullptr && ::IsWindowVisible(window); }

// A visible launcher window follows its page popup again once a page loads.
void ReplaceFramePopup() {
  FrameWindow* launcher = FrameWindow::Find(0);
  if (launcher == nullptr || !Visible(launcher->Handle()) || launcher->mPagePopup == nullptr) return;
  launcher->mFollowPage = _true;
  launcher->PlacePage(launcher->mPagePopup);
}

}  // namespace

HWND InnermostChild(HWND window) {
  if (window == nullptr) return nullptr;
  // GW_CHILD gives the child at the top of the Z order, so each round goes one level deeper along
  // the top children. A window without children is its own answer.
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_CHILD)) {
    window = child;
  }
  return window;
}

WebPage* ShowPage(_long id, StringPtr url, WebPage::Hook hook, _bool create) {
  HWND main = MainWindow::Get().Handle();
  WebPage* shown = nullptr;
  // The loop goes on after the match, because pages later in the list must be hidden too.
  for (const PageEntry& entry : LauncherState::Get().mPages) {
    if (entry.mPage == nullptr) continue;
    if (entry.mId == id) {
      shown = entry.mPage;
      continue;
    }
    PrintTrace(u"[MC] Hide web page id %d", entry.mId);
    entry.mPage->Hide(_false);
  }
  if (shown == nullptr && create && main != nullptr) {
    RECT client;
    ::GetClientRect(main, &client);
    shown = WebPage::Create(WebPage::kChild, main, 0, 0, client.right, client.bottom);
    if (shown == nullptr) return nullptr;
    // The hook and the list entry are in place before Navigate, so the first load already finds
    // both.
    shown->mOnDocumentComplete = hook;
    SetPage(id, shown);
    // With an empty address the new page stays blank, which lets a caller set further hooks and
    // navigate it itself, as RunWebStage does.
    if (!url.IsEmpty()) {
      PrintTrace(u"[MC] Show web page at: %ls", url.Str());
      shown->Navigate(url);
    }
  }
  if (shown == nullptr) return nullptr;
  PrintTrace(u"[MC] Show web page id %d", id);
  shown->Show(_false);
  if (HWND focus = InnermostChild(shown->Handle())) ::SetFocus(focus);
  return shown;
}

void OnPageLoaded(WebPage& page) {
  ReplaceFramePopup();
  const String url = page.CurrentURL();
  if (url.IsEmpty()) return;
  LauncherState& state = LauncherState::Get();
  LoopState& loop = LoopState::Get();
  const _bool quiet = StartsWithAny(url, state.mQuietURLs);
  // Undoes the Hide of OnPageLeave. Once the game page is found, no page is shown from here for
  // the rest of the cycle.
  if (!quiet && !loop.mGamePageFound) page.Show(_false);
  // A second completion at the same address ends here, so it cannot change the stage or post
  // another quit message.
  if (url == loop.mLastPageURL) return;
  // Stage 2 is kept: a quiet address loading then must not take the stage back to 1.
  if (quiet && loop.mGameStage != 2) {
    PrintTrace(u"[MC] Found game url, %ls", url.Str());
    loop.mGameStage = 1;
  }
  loop.mLastPageURL = url;
  HWND main = MainWindow::Get().Handle();
  // From here on only the frame stage counts, and only while the main window is missing or hidden.
  if ((main != nullptr && Visible(main)) || state.mMcType != 1) return;
  if (StartsWithAny(url, state.mFrameURLs)) return;
  // The flag lets a single page per cycle become the game page, and so a single quit message be
  // posted. ResetCycle clears it.
  if (quiet && !loop.mGamePageFound) {
    loop.mGamePage = &page;
    loop.mGamePageFound = _true;
    ::PostQuitMessage(0);
  }
}

void OnPageLeave(WebPage& page) {
  // The game page keeps its visibility through its own navigations.
  if (&page == LoopState::Get().mGamePage) return;
  PrintTrace(u"[MC] Onload called");
  page.Hide(_false);
}

void ClearBlur(WebPage&) { MainWindow::Get().mShowLogo = _false; }

void SetStageHooks(WebPage& page) {
  page.mOnNavigateStart = OnPageLeave;
  page.mOnNavigateComplete = OnPageLoaded;
  page.mOnDocumentComplete = ClearBlur;
}

void FitPagesToMainWindow() {
  HWND main = MainWindow::Get().Handle();
  if (main == nullptr) return;
  RECT client;
  ::GetClientRect(main, &client);
  for (const PageEntry& entry : LauncherState::Get().mPages) {
    if (entry.mPage == nullptr || entry.mPage->Handle() == nullptr) continue;
    // A page attached to a frame window has another parent and keeps the size it was given there.
    if (::GetParent(entry.mPage->Handle()) != main) continue;
    ::MoveWindow(entry.mPage->Handle(), 0, 0, client.right, client.bottom, TRUE);
  }
}

}  // namespace Orvex
