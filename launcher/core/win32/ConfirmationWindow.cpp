#include "launcher/core/win32/ConfirmationWindow.h"

#include "engine/common/Print.h"
#include "engine/platform/win32/WideText.h"
#include "launcher/core/win32/BossKeyWindow.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LocationSwitch.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/ModalBox.h"
#include "ui/frame/FrameControls.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/HeldWindows.h"
#include "ui/main/MainWindow.h"
#include "launcher/core/FrameIds.h"

namespace Orvex {

namespace {

ConfirmedAction sCleanCache = _null;
ConfirmedAction sRefresh = _null;

void Run(ConfirmedAction action, const _char* what) {
  if (action != _null) {
    action();
  } else {
    PrintTrace(u"[MC] No action for the confirmed %ls", what);
  }
}

}  // namespace

void InstallConfirmedActions(ConfirmedAction cleanCache, ConfirmedAction refresh) {
  sCleanCache = cleanCache;
  sRefresh = refresh;
}

void ShowConfirmation(_long id, _long x, _long y, _bool force, StringPtr caption, StringPtr question, _long action) {
  FrameWindow* frame = FrameWindow::Find(id);
  if (frame == nullptr || frame->Handle() == nullptr) return;
  HWND window = frame->Handle();
  if (::IsWindowVisible(window) && !force) {
    ::ShowWindow(window, SW_HIDE);
    return;
  }
  RECT own;
  ::GetWindowRect(window, &own);
  const _long width = own.right - own.left;
  const _long height = own.bottom - own.top;
  HWND main = MainWindow::Get().Handle();
  if (x == 0 && y == 0 && main != nullptr) {
    RECT around;
    ::GetWindowRect(main, &around);
    x = around.left + (around.right - around.left - width) / 2;
    y = around.top + (around.bottom - around.top - height) / 2;
  }
  ::MoveWindow(window, x, y, width, height, TRUE);
  LauncherState& state = LauncherState::Get();
  if (id == kConfirmFrame) {
    if (action != state.mPendingConfirm) ::ShowWindow(window, SW_HIDE);
    state.mPendingConfirm = action;
    SetLabelText(*frame, 0, caption);
    SetLabelText(*frame, 1, question);
  } else if (id == kBossKeyFrame) {
    OpenBossKeySettings(*frame);
  }
  ShowTopWindow(window, SW_SHOW);
  frame->Repaint();
  // Asked while the boss key hides the launcher: it shows when the key comes.
  if (LauncherHeld()) return;
  ::UpdateWindow(window);
  ::SetForegroundWindow(window);
  ::SetFocus(window);
}

void RunPendingConfirmation(_long id) {
  FrameWindow* frame = FrameWindow::Find(id);
  if (frame != nullptr && frame->Handle() != nullptr) ::ShowWindow(frame->Handle(), SW_HIDE);
  LauncherState& state = LauncherState::Get();
  const _long pending = state.mPendingConfirm;
  // Cleared before the action runs, so a new question asked by the action keeps its own pending
  // value.
  state.mPendingConfirm = _CONFIRM_NONE;
  RunConfirmedAction(pending);
}

void RunConfirmedAction(_long action) {
  if (action == _CONFIRM_EXIT) {
    LoopState::Get().mExitState = _EXIT_USER_CLOSED;
    ::PostQuitMessage(0);
  } else if (action == _CONFIRM_CLEAN_CACHE) {
    Run(sCleanCache, u"clean cache");
  } else if (action == _CONFIRM_REFRESH) {
    Run(sRefresh, u"refresh");
  }
}

void AskToCleanCache() {
  LauncherState& state = LauncherState::Get();
  FrameWindow* confirm = FrameWindow::Find(kConfirmFrame);
  if (confirm != nullptr && confirm->Handle() != nullptr) {
    ShowConfirmation(kConfirmFrame, 0, 0, _true, u"", state.mCleanCachePrompt, _CONFIRM_CLEAN_CACHE);
    return;
  }
  // Reached only when the modal box is used: a request that arrives while that box is open must
  // not open a second one.
  if (state.mPendingConfirm == _CONFIRM_CLEAN_CACHE) return;
  FrameWindow* launcher = FrameWindow::Find(0);
  HWND owner = launcher == nullptr ? nullptr
               : launcher->mPagePopup != nullptr ? launcher->mPagePopup
                                                 : launcher->Handle();
  state.mPendingConfirm = _CONFIRM_CLEAN_CACHE;
  const int answer = ShowModalBox(owner, state.mCleanCachePrompt, state.mPromptCaption, MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES) RunConfirmedAction(_CONFIRM_CLEAN_CACHE);
  state.mPendingConfirm = _CONFIRM_NONE;
}

_bool ConfirmExit(HWND owner, StringPtr exitURL) {
  LoopState& loop = LoopState::Get();
  // An exit already decided is not asked about again. This is also how a yes given in frame window
  // 3 takes effect on a later call.
  if (loop.mExitState == _EXIT_USER_CLOSED || loop.mExitState == _EXIT_ENDED) return _true;
  // The modal box is still open, so a further close request is turned down until it is answered.
  if (loop.mExitState == _EXIT_CONFIRMING) return _false;
  if (!exitURL.IsEmpty()) {
    SwitchLocation(exitURL, _false);
    return _true;
  }
  const LauncherState& state = LauncherState::Get();
  FrameWindow* confirm = FrameWindow::Find(kConfirmFrame);
  if (confirm != nullptr && confirm->Handle() != nullptr) {
    ShowConfirmation(kConfirmFrame, 0, 0, _true, u"", state.mExitPrompt, _CONFIRM_EXIT);
    // False means "not yet": the answer comes later through RunPendingConfirmation, which sets the
    // exit state and posts the quit message.
    return _false;
  }
  // The launcher window's page popup sits over it: the box belongs there.
  FrameWindow* launcher = FrameWindow::Find(0);
  if (launcher != nullptr && owner == launcher->Handle() && launcher->mPagePopup != nullptr) {
    owner = launcher->mPagePopup;
  }
  loop.mExitState = _EXIT_CONFIRMING;
  const int answer = ShowModalBox(owner, state.mExitPrompt, state.mTitle, MB_YESNO | MB_ICONQUESTION);
  // An answer of 0 allows the exit just as yes does. Any other answer puts the state back to
  // running, so the next request asks again.
  const _bool allowed = answer == IDYES || answer == 0;
  loop.mExitState = allowed ? _EXIT_USER_CLOSED : _EXIT_RUNNING;
  return allowed;
}

}  // namespace Orvex
