#include "ui/main/LauncherToggle.h"

#include "engine/platform/win32/HotKey.h"
#include "engine/platform/win32/TrayIcon.h"
#include "launcher/core/LauncherState.h"
#include "ui/main/BossKeyPress.h"
#include "ui/main/HeldWindows.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

namespace {

ToggleCompanion sHideCompanions = nullptr;
ToggleCompanion sShowCompanions = nullptr;

bool Visible(HWND window) { return window != nullptr && ::IsWindowVisible(window); }

}  // namespace

void InstallToggleCompanions(ToggleCompanion hide, ToggleCompanion show) {
  sHideCompanions = hide;
  sShowCompanions = show;
}

void ToggleLauncher(_bool byBossKey) {
  FrameWindow* launcher = FrameWindow::Find(0);
  if (launcher != nullptr && Visible(launcher->Handle())) return;
  HWND main = MainWindow::Get().Handle();
  if (main == nullptr) return;
  if (Visible(main)) {
    if (byBossKey) TrayIcon::Remove(main);
    ::ShowWindow(main, SW_HIDE);
    if (sHideCompanions != nullptr) sHideCompanions();
    // Until the key comes again, no window of the launcher shows itself.
    if (byBossKey) HoldTopWindows(main);
    for (_long id = 1; id < _long(_FRAME_COUNT); ++id) {
      FrameWindow* frame = FrameWindow::Find(id);
      if (frame != nullptr && frame->Handle() != nullptr) ::ShowWindow(frame->Handle(), SW_HIDE);
    }
    return;
  }
  if (byBossKey) TrayIcon::Add(main, LauncherState::Get().mTitle);
  if (byBossKey && LauncherHeld()) {
    // What the stages showed meanwhile; a stage that moved on to the
    // launcher window has hidden the main window.
    ReleaseTopWindows();
    if (!Visible(main)) return;
  } else {
    ::ShowWindow(main, SW_SHOW);
  }
  ::UpdateWindow(main);
  if (::IsIconic(main)) ::ShowWindow(main, SW_RESTORE);
  if (sShowCompanions != nullptr) sShowCompanions();
}

_bool RegisterBossKey(HWND window, _dword key) { return HotKey::Set(window, key); }

_bool HandleTrayAndBossKey(const WindowMessage& message) {
  if (message.mMessage == _WM_TRAY_ICON) {
    if (message.mFirst == 0 && LOWORD(message.mSecond) == WM_LBUTTONDOWN) ToggleLauncher(_false);
    return _true;
  }
  if (message.mMessage == WM_HOTKEY) {
    if (TakeBossKeyPress(HIWORD(message.mSecond))) ToggleLauncher(_true);
    return _true;
  }
  return _false;
}

}  // namespace Orvex
