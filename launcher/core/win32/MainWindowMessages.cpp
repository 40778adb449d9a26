#include "launcher/core/win32/MainWindowMessages.h"

#include "engine/common/Print.h"
#include "engine/platform/win32/PointerMessages.h"
#include "engine/platform/win32/WideText.h"
#include "launcher/core/BossKeyWindow.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LocationSwitch.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/LauncherToggle.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

namespace {

const _long kConfirmFrame = 3;

FrameWindow* Frame(WPARAM id) {
  FrameWindow* frame = id < _FRAME_COUNT ? FrameWindow::Find(_long(id)) : nullptr;
  return frame != nullptr && frame->Handle() != nullptr ? frame : nullptr;
}

void HideFrames(_long first, _long last) {
  for (_long id = first; id <= last; ++id) {
    if (FrameWindow* frame = Frame(WPARAM(id))) ::ShowWindow(frame->Handle(), SW_HIDE);
  }
}

// An allowed close with an exit address has only moved the launcher's page
// to that address: the main window stays for the next cycle, so the close
// is consumed. A confirmed exit goes on to the window, which ends the loop.
_bool OnClose() {
  const LauncherState& state = LauncherState::Get();
  if (!ConfirmExit(MainWindow::Get().Handle(), state.mExitURL)) return _true;
  if (LoopState::Get().mExitState == _EXIT_RUNNING) {
    ::PostQuitMessage(0);
    return _true;
  }
  return _false;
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

void OnLogoff() {
  const String& url = LauncherState::Get().mLogoffURL;
  if (url.IsEmpty()) return;
  PrintTrace(u"[MC] Logoff to %ls", url.Str());
  SwitchLocation(url, _false);
  ::PostQuitMessage(0);
}

// A key without Ctrl, Alt or Shift while the switch is on is refused with
// the warning, and the window stays open.
void OnSetBoss(FrameWindow& frame) {
  if (StoreBossKeySettings(frame) != BossKeyStore::kRefused) return;
  const LauncherState& state = LauncherState::Get();
  if (Frame(kConfirmFrame) != nullptr) {
    ShowConfirmation(kConfirmFrame, 0, 0, _true, u"", state.mBossKeyPrompt, _CONFIRM_NONE);
    return;
  }
  ::MessageBoxW(frame.Handle(), Wide(state.mBossKeyPrompt.Str()), Wide(state.mTitle.Str()), MB_OKCANCEL);
}

}  // namespace

_bool OnMainWindowMessage(const WindowMessage& message) {
  HWND main = MainWindow::Get().Handle();
  switch (message.mMessage) {
    case WM_CLOSE:
      return message.mWindow == main ? OnClose() : _false;
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN:
      HideFrames(1, 3);
      return _false;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (main != nullptr) ::SetFocus(main);
      return _false;
    case WM_HOTKEY:
    case _WM_TRAY_ICON:
      return HandleTrayAndBossKey(message);
    case _WM_CLOSE_REQUEST:
      PrintTrace(u"[MC] Notify to be closed");
      LoopState::Get().mExitState = _EXIT_USER_CLOSED;
      ::PostQuitMessage(0);
      return _true;
    case _WM_LOGOFF:
      OnLogoff();
      return _true;
    case _WM_SETBOSS:
      if (message.mFirst >= _FRAME_COUNT) return _false;
      if (FrameWindow* frame = Frame(message.mFirst)) OnSetBoss(*frame);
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
    default:
      return _false;
  }
}

}  // namespace Orvex
