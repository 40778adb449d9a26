// Creation of the main window from the launcher's style flags.

#include "engine/common/MainThread.h"
#include "engine/common/Print.h"
#include "engine/platform/win32/WideText.h"
#include "ui/controls/WindowClass.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

namespace {

const _dword kCaption = 0x01;
const _dword kChild = 0x02;
const _dword kToolWindow = 0x04;
const _dword kTopmost = 0x08;
const _dword kSystemMenu = 0x10;
const _dword kMaximiseBox = 0x20;
const _dword kMinimiseBox = 0x40;
const _dword kNoSizingFrame = 0x80;
const _dword kStartMaximised = 0x100;

}  // namespace

_bool MainWindow::Create(_long x, _long y, _long width, _long height, StringPtr title, _dword style) {
  SetMainThread();
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // The class is the engine window's: the main window registers it first,
  // with its own procedure, and the game window later finds it registered.
  if (mHandle != nullptr || !RegisterLauncherWindowClass(ClassName(), &MainWindow::WindowProcedure)) return _false;
  DWORD windowStyle = 0;
  DWORD exStyle = 0;
  RECT outer = {0, 0, width, height};
  if (style & kChild) {
    windowStyle = WS_CHILD | WS_VISIBLE;
  } else {
    windowStyle = (style & kCaption) ? WS_CAPTION : WS_POPUP;
    if (style & kToolWindow) exStyle |= WS_EX_APPWINDOW | WS_EX_TOOLWINDOW;
    if (style & kTopmost) exStyle |= WS_EX_TOPMOST;
    // With a custom title bar the system buttons are left out. The style is chosen only here, so
    // pictures set after creation do not take them away.
    if (!HasCustomTitleBar()) {
      if (style & kSystemMenu) windowStyle |= WS_SYSMENU;
      if (style & kMaximiseBox) windowStyle |= WS_MAXIMIZEBOX;
      if (style & kMinimiseBox) windowStyle |= WS_MINIMIZEBOX;
    }
    mResizable = (style & kNoSizingFrame) == 0;
    if (mResizable) windowStyle |= WS_THICKFRAME;
    // Grows the rectangle so that width and height fit inside the frame: with 8 pixel borders and
    // a 31 pixel top, 800 by 600 becomes 816 by 639.
    if (!::AdjustWindowRectEx(&outer, windowStyle, FALSE, exStyle)) return _false;
  }
  mHandle = ::CreateWindowExW(exStyle, Wide(ClassName()), Wide(title.Str()), windowStyle, x, y,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  if (mHandle == nullptr) return _false;
  if (mMenuBar) ::SetMenu(mHandle, mMenuBar.Get());
  // WindowProcedure takes its record from CurrentEngineWindow, so this comes before the move,
  // whose size messages already need the custom frame code.
  SetCurrentEngineWindow(this);
  // The move makes width and height the outer size, so the 816 by 639 above ends as 800 by 600.
  // The flag does no more here than skip this step.
  if ((style & kStartMaximised) == 0) {
    // Window handles carry 32 significant bits even in a 64-bit program, so the cast loses nothing
    // and fits %x.
    const _dword handle = _dword(reinterpret_cast<UINT_PTR>(mHandle));
    PrintTrace(u"[MC] Move main window 0x%x at creation to %d, %d, %d, %d", handle, x, y, width, height);
    ::MoveWindow(mHandle, x, y, width, height, TRUE);
    PrintTrace(u"[MC] Move main window 0x%x at creation to %d, %d, %d, %d done", handle, x, y, width, height);
  }
  return _true;
}

}  // namespace Orvex
