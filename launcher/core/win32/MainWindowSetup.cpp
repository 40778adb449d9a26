#include "launcher/core/win32/MainWindowSetup.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/platform/win32/TrayIcon.h"
#include "launcher/core/GameHost.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/GameWindow.h"
#include "ui/main/HeldWindows.h"
#include "ui/main/LauncherToggle.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

namespace {

void AddQueuedMenuItems(MainWindow& main, const LauncherState& state) {
  for (const LauncherCommand& command : state.mCommands) {
    // Custom commands get no menu-bar item here.
    if (command.mCustom) continue;
    main.AddMenuBarItem(command.mBitmap, command.mId, command.mText, command.mAddress, command.mRight);
  }
}

}  // namespace

_bool EnsureMainWindow() {
  MainWindow& main = MainWindow::Get();
  if (main.Handle() != nullptr) return _true;
  LauncherState& state = LauncherState::Get();
  const _long x = (::GetSystemMetrics(SM_CXSCREEN) - state.mWidth) / 2;
  const _long y = (::GetSystemMetrics(SM_CYSCREEN) - state.mHeight) / 2;
  if (!main.Create(x, y, state.mWidth, state.mHeight, state.mTitle, state.mMainStyle)) {
    PrintTraceAndError(u"[MC] Main window not created: %u", _dword(::GetLastError()));
    return _false;
  }
  HWND window = main.Handle();
  HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TrayIcon::kIconResource));
  if (icon != nullptr) ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  AddQueuedMenuItems(main, state);
  // Made again while the boss key hides the launcher: the icon comes back
  // with the key.
  if (!LauncherHeld() && !TrayIcon::Add(window, state.mTitle)) PrintTrace(u"[MC] Tray icon not added");
  if (state.mBossKeyEnabled && !RegisterBossKey(window, _dword(state.mBossKey))) {
    PrintTrace(u"[MC] Boss key 0x%x not registered", _dword(state.mBossKey));
  }
  return _true;
}

void DestroyMainWindow() {
  MainWindow& main = MainWindow::Get();
  HWND window = main.Handle();
  if (window == nullptr) return;
  // Logged: the icon's removal cannot be seen from outside once the window
  // is gone (the shell drops a dead window's icon on its own).
  PrintTrace(TrayIcon::Remove(window) ? u"[MC] Tray icon removed" : u"[MC] Tray icon not removed");
  RegisterBossKey(window, 0);
  // The game first: the loader is unloaded while its window still exists,
  // then the game window, a child, goes before the main window.
  if (GameHost* host = InstalledGameHost()) host->Unload();
  if (GameWindowExists()) DestroyGameWindow();
  main.Destroy();
  // The menu bar was taken off the window as it went: it goes once, here.
  main.DestroyMenus();
}

}  // namespace Orvex
