#include "launcher/core/win32/MainWindowMessages.h"

#include "engine/common/Print.h"
#include "engine/platform/win32/PointerMessages.h"
#include "engine/platform/win32/WideText.h"
#include "launcher/core/win32/BossKeyWindow.h"
#include "launcher/core/GameHost.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/ServerList.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "launcher/core/win32/GameWindow.h"
#include "launcher/core/win32/LogOff.h"
#include "launcher/core/win32/ModalBox.h"
#include "launcher/core/win32/NamedCalls.h"
#include "launcher/core/win32/ServerSwitch.h"
#include "launcher/core/win32/StagePages.h"
#include "launcher/core/win32/VideoWindow.h"
#include "launcher/desktop/QQGameBridge.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/LauncherToggle.h"
#include "ui/main/MainWindow.h"
#include "launcher/core/FrameIds.h"
#include "launcher/core/win32/ExistingFrame.h"

namespace Orvex {

namespace {

void HideFrames(_long first, _long last) {
  for (_long id = first; id <= last; ++id) {
    if (FrameWindow* frame = ExistingFrame(id)) ::ShowWindow(frame->Handle(), SW_HIDE);
  }
}

// Every allowed close is taken here: the game sees it, and the quit message
// ends the cycle. With an exit address the next cycle shows that address;
// otherwise the loop ends and teardown takes the windows down in its order
// (tray icon, hot key, loader, then the windows), so the window must
// outlive the close.
_bool OnClose(const WindowMessage& message) {
  const LauncherState& state = LauncherState::Get();
  if (!ConfirmExit(MainWindow::Get().Handle(), state.mExitURL)) return _true;
  _long ignored = 0;
  ForwardToGame(message, ignored);
  ::PostQuitMessage(0);
  return _true;
}

// Resizing the main window resizes its pages and the game window; a resize
// they cause while this runs is left to the game.
_bool OnSize() {
  static _bool sResizing = _false;
  if (sResizing) return _false;
  sResizing = _true;
  FitPagesToMainWindow();
  if (GameWindowExists()) FitGameWindow();
  sResizing = _false;
  return _true;
}

void FocusGameWindow() {
  if (GameWindowExists() && GameWindow().Handle() != nullptr) ::SetFocus(GameWindow().Handle());
}

// The record points into the sender's memory: only a sender on this thread
// is believed.
void OnQQGameMessage(const WindowMessage& message) {
  if (!AcceptPointerMessage(UINT(message.mMessage))) return;
  const QQGameMessage* packet = reinterpret_cast<const QQGameMessage*>(message.mFirst);
  if (packet == nullptr || packet->mFirst == 0 || packet->mSecond == 0) return;
  SendToTencentClient(packet->mFirst, packet->mSecond, packet->mFirstText, packet->mSecondText);
}

// The IM item takes the game server's name and shows. The name points into
// the sender's memory: only a sender on this thread is believed.
void OnServerName(const WindowMessage& message) {
  if (!AcceptPointerMessage(UINT(message.mMessage))) return;
  const _char* name = reinterpret_cast<const _char*>(message.mFirst);
  const String text(name != nullptr ? name : u"");
  PrintTrace(u"[MC] Got gs name: %ls", text.Str());
  MainWindow& main = MainWindow::Get();
  main.UpdateTitleBarItem(_IM_MENU_ID, u"", text, 255);
  if (main.Handle() != nullptr) ::SendMessageW(main.Handle(), WM_NCACTIVATE, 1, 0);
}

// A key without Ctrl, Alt or Shift while the switch is on is refused with
// the warning, and the window stays open.
void OnSetBoss(FrameWindow& frame) {
  if (StoreBossKeySettings(frame) != BossKeyStore::kRefused) return;
  const LauncherState& state = LauncherState::Get();
  if (ExistingFrame(kConfirmFrame) != nullptr) {
    ShowConfirmation(kConfirmFrame, 0, 0, _true, u"", state.mBossKeyPrompt, _CONFIRM_NONE);
    return;
  }
  ShowModalBox(frame.Handle(), state.mBossKeyPrompt, state.mTitle, MB_OKCANCEL);
}

// The launcher's own handling; false leaves the message to the game.
_bool Handle(const WindowMessage& message) {
  HWND main = MainWindow::Get().Handle();
  switch (message.mMessage) {
    case WM_SIZE:
      return OnSize();
    case WM_ACTIVATE:
    case WM_WINDOWPOSCHANGED:
      if (message.mWindow == main) VideoFollowsMainWindow(message);
      return _false;
    case WM_CLOSE:
      return message.mWindow == main ? OnClose(message) : _false;
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN:
      HideFrames(1, 3);
      if (message.mMessage == WM_LBUTTONDOWN) FocusGameWindow();
      return _false;
    case WM_RBUTTONDOWN:
      FocusGameWindow();
      return _false;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (main != nullptr) ::SetFocus(main);
      return _false;
    case WM_HOTKEY:
    case _WM_TRAY_ICON:
      return HandleTrayAndBossKey(message);
    case _WM_INVOKE:
      return OnNamedCall(message);
    case _WM_CLOSE_REQUEST:
      PrintTrace(u"[MC] Notify to be closed");
      LoopState::Get().mExitState = _EXIT_USER_CLOSED;
      ::PostQuitMessage(0);
      return _true;
    case _WM_CHANGE_SERVER:
      ChangeServer(_long(message.mFirst), _long(message.mSecond));
      return _true;
    case _WM_LOGOFF:
      LogOff(ServerList::Get().mLogoffURL, LauncherState::Get().mLogoffURL);
      return _true;
    case _WM_SETBOSS:
      if (message.mFirst >= _FRAME_COUNT) return _false;
      if (FrameWindow* frame = ExistingFrame(_long(message.mFirst))) OnSetBoss(*frame);
      return _true;
    case _WM_CONFIRM:
      if (message.mFirst < _FRAME_COUNT) RunPendingConfirmation(_long(message.mFirst));
      return _true;
    case _WM_CLOSE_FRAME:
      if (message.mFirst >= _FRAME_COUNT) return _false;
      HideFrames(_long(message.mFirst), _long(message.mFirst));
      return _true;
    case _WM_NEW_MESSAGE:
      PrintTrace(u"[MC] Got new message");
      MainWindow::Get().FlashItem(_IM_MENU_ID);
      return _true;
    case _WM_GS_NAME:
      OnServerName(message);
      return _true;
    case _WM_CLEAR_BLUR:
      PrintTrace(u"[MC] Clear blur state");
      MainWindow::Get().FlashItem(0);
      return _true;
    case _WM_QQGAME:
      OnQQGameMessage(message);
      return _true;
    default:
      return _false;
  }
}

}  // namespace

_bool OnMainWindowMessage(const WindowMessage& message, _long& result) {
  result = 0;
  if (Handle(message)) return _true;
  return ForwardToGame(message, result);
}

_bool OnMainWindowMessage(const WindowMessage& message) {
  _long result = 0;
  return OnMainWindowMessage(message, result);
}

}  // namespace Orvex
