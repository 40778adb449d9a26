#include "launcher/core/win32/LauncherCommands.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/common/String.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/win32/Process.h"
#include "engine/platform/win32/WideText.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "launcher/core/win32/GameWindow.h"
#include "launcher/core/win32/IMWindow.h"
#include "launcher/core/win32/ModalBox.h"
#include "launcher/core/win32/Refresh.h"
#include "launcher/core/win32/StagePages.h"
#include "script/launcher/LauncherDesktop.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/LauncherToggle.h"
#include "ui/main/MainWindow.h"
#include "ui/web/win32/WebPage.h"
#include "launcher/core/FrameIds.h"
#include "launcher/core/win32/ExistingFrame.h"

namespace Orvex {

namespace {

const _long kLauncherPage = -1;
const _long kLoaderStage = 2;

void OpenInBrowser(StringPtr url) {
  if (url.IsEmpty()) return;
  // The address can come from a menu that a page or server filled, so it is tested before it
  // reaches the command line.
  if (!IsWebAddress(url)) {
    PrintTrace(u"[MC] Refused to open a non-web address: %ls", url.Str());
    return;
  }
  Process::OpenCommandLine(url);
}

void CleanCache() {
  const LauncherState& state = LauncherState::Get();
  if (ExistingFrame(kConfirmFrame) != nullptr) {
    ShowConfirmation(kConfirmFrame, 0, 0, _true, u"", state.mCleanCachePrompt, _CONFIRM_CLEAN_CACHE);
    return;
  }
  const int answer = ShowModalBox(MainWindow::Get().Handle(), state.mCleanCachePrompt, state.mPromptCaption,
                                  MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES) RunConfirmedAction(_CONFIRM_CLEAN_CACHE);
}

void Exit() {
  const LauncherState& state = LauncherState::Get();
  PrintTrace(u"[MC] Exit to %ls", state.mExitURL.Str());
  // False means that the loop must go on: the exit was declined, or it has only moved the page to
  // the exit address.
  if (ConfirmExit(MainWindow::Get().Handle(), state.mExitURL)) ::PostQuitMessage(0);
}

void Minimise() {
  for (_long id = 1; id <= kConfirmFrame; ++id) {
    if (FrameWindow* frame = ExistingFrame(id)) ::ShowWindow(frame->Handle(), SW_HIDE);
  }
  if (WebPage* im = IMWindow()) ::ShowWindow(im->Handle(), SW_HIDE);
  ::ShowWindow(MainWindow::Get().Handle(), SW_MINIMIZE);
}

HWND GameWindowHandle() { return GameWindowExists() ? GameWindow().Handle() : nullptr; }

// Back to the game: the launcher's page shows (made again unless the script
// started the loader itself) and the game window takes the focus.
void ShowGame() {
  const _bool loaderStage = LauncherState::Get().mMcType == kLoaderStage;
  HWND game = GameWindowHandle();
  if (loaderStage && game != nullptr) ::ShowWindow(game, SW_SHOW);
  ShowPage(kLauncherPage, u"", ClearBlur, !loaderStage);
  if (game != nullptr) ::SetFocus(game);
}

// A page item: its page shows over the game (a game the script started is
// hidden first), made from the item's address when it is new.
void ShowItemPage(_long id, StringPtr url) {
  if (LauncherState::Get().mMcType == kLoaderStage) {
    if (HWND game = GameWindowHandle()) ::ShowWindow(game, SW_HIDE);
    ::SetFocus(nullptr);
  }
  ShowPage(id, url, OnPageLeave, _true);
}

// The server list drops from under the drop-down item (its right edge at
// the item's right edge); an item not laid out yet centres it instead.
void ToggleServerList() {
  MainWindow& main = MainWindow::Get();
  FrameWindow* list = ExistingFrame(kServerListFrame);
  RECT item;
  if (list == nullptr || !main.TitleBarItemScreenRect(kDropDownItem, item)) return;
  HWND window = list->Handle();
  if (::IsWindowVisible(window)) {
    ::ShowWindow(window, SW_HIDE);
    return;
  }
  RECT own, outer = {0, 0, 0, 0};
  ::GetWindowRect(window, &own);
  ::GetWindowRect(main.Handle(), &outer);
  const _long width = own.right - own.left;
  const _long height = own.bottom - own.top;
  _long x = item.right - width;
  _long y = item.bottom;
  if (x == 0 && item.bottom - outer.top == 0) {
    x = outer.left + (outer.right - outer.left - width) / 2;
    y = outer.top + (outer.bottom - outer.top - height) / 2;
  }
  ::MoveWindow(window, x, y, width, height, TRUE);
  ::ShowWindow(window, SW_SHOW);
  ::UpdateWindow(window);
  ::SetFocus(window);
}

}  // namespace

// Tests only the start, slashes included, so an empty address, a file path or another scheme is
// refused. Named calls from pages and the game rely on it too.
_bool IsWebAddress(StringPtr url) {
  const String address(url);
  return address.StartsWith(u"http://", _false) || address.StartsWith(u"https://", _false);
}

void OnLauncherCommand(_long id, StringPtr text, StringPtr address) {
  HWND main = MainWindow::Get().Handle();
  switch (id) {
    case 0:
      OpenInBrowser(address.IsEmpty() ? text : address);
      break;
    case 1000:
      ShowGame();
      break;
    case 1001:
      RefreshLauncher();
      break;
    case 1002:
      if (LauncherDesktop* desktop = InstalledLauncherDesktop()) desktop->CreateDesktopShortcut(text, CurrentDirectory());
      break;
    case 1003:
      CleanCache();
      break;
    case 1007:
      Exit();
      break;
    case 1008:
      if (!::IsZoomed(main)) ::ShowWindow(main, SW_MAXIMIZE);
      break;
    case 1009:
      if (::IsZoomed(main)) ::ShowWindow(main, SW_RESTORE);
      break;
    case 1010:
      Minimise();
      break;
    case 1011:
      ToggleLauncher(_false);
      break;
    case _IM_MENU_ID:
      OpenIMWindow(address.IsEmpty() ? text : address, LauncherState::Get().mIMTitle, _false);
      break;
    case kDropDownItem:
    case kUserItem:
      ToggleServerList();
      break;
    case 1017:
      ShowConfirmation(kBossKeyFrame, 0, 0, _false, u"", u"", _CONFIRM_NONE);
      break;
    default:
      ShowItemPage(id, address.IsEmpty() ? text : address);
      break;
  }
}

}  // namespace Orvex
