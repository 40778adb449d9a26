// The main window's procedure: the custom title bar and border in the
// non-client area, the logo while a page loads, the size limit, menu
// commands, and the launcher's message hook last.

#include <windowsx.h>

#include "engine/platform/win32/InputChanges.h"
#include "ui/controls/SkinImage.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

namespace {

// Sizing-frame (or fixed-frame) thickness.
void FrameThickness(bool resizable, _long& fx, _long& fy) {
  fx = ::GetSystemMetrics(resizable ? SM_CXSIZEFRAME : SM_CXFIXEDFRAME);
  fy = ::GetSystemMetrics(resizable ? SM_CYSIZEFRAME : SM_CYFIXEDFRAME);
}

// WM_NCMOUSELEAVE carries no position, so the point comes from the message queue. The signed
// macros matter: on a monitor left of the primary one, x is negative. With the window at 300, a
// cursor at 340 gives 40.
POINT MessagePointInWindow(HWND window) {
  const DWORD position = ::GetMessagePos();
  RECT outer = {0, 0, 0, 0};
  ::GetWindowRect(window, &outer);
  return POINT{GET_X_LPARAM(position) - outer.left, GET_Y_LPARAM(position) - outer.top};
}

// Over the work area of the window's monitor, the sizing frame outside it.
void PlaceMaximised(HWND window) {
  _long fx = 0;
  _long fy = 0;
  FrameThickness(true, fx, fy);
  RECT work = {0, 0, 0, 0};
  MONITORINFO monitor = {sizeof(monitor)};
  if (::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
  } else {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  // For a work area of 1920 by 1040 at 0, 0 and frames of 8, the window goes to -8, -8 with a size
  // of 1936 by 1056, so its frame falls just outside the area on each side.
  const _long x = work.left - fx;
  const _long y = work.top - fy;
  ::SetWindowPos(window, nullptr, x, y, work.right + fx - x, work.bottom + 2 * fy - work.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
}

void PaintLogo(HWND window, const SkinImage& logo) {
  PaintScope paint(window);
  RECT client;
  ::GetClientRect(window, &client);
  ::FillRect(paint.Dc(), &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  RECT outer;
  ::GetWindowRect(window, &outer);
  const _long x = (outer.right - outer.left) / 2 - ImageWidth(logo) / 2;
  const _long y = (outer.bottom - outer.top) / 2 - ImageHeight(logo) / 2;
  Gdiplus::Graphics graphics(paint.Dc());
  graphics.DrawImage(logo.get(), INT(x), INT(y), INT(ImageWidth(logo)), INT(ImageHeight(logo)));
}

}  // namespace

LRESULT CALLBACK MainWindow::WindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
  InputChanges::Note(message);
  MainWindow* self = static_cast<MainWindow*>(CurrentEngineWindow());
  if (self == nullptr) return ::DefWindowProcW(window, message, first, second);
  const bool custom = self->HasCustomTitleBar() && window == self->mHandle;

  switch (message) {
    case WM_SIZE:
      if (custom && first == SIZE_MAXIMIZED && self->mResizable && ::IsWindowVisible(window)) PlaceMaximised(window);
      break;
    case WM_PAINT:
      if (self->mLogo && self->mShowLogo) {
        PaintLogo(window, self->mLogo);
        return 0;
      }
      break;
    case WM_GETMINMAXINFO:
      if (self->mMinWidth != 0 && self->mMinHeight != 0) {
        MINMAXINFO* limits = reinterpret_cast<MINMAXINFO*>(second);
        limits->ptMinTrackSize.x = self->mMinWidth;
        limits->ptMinTrackSize.y = self->mMinHeight;
      }
      break;
    case WM_CONTEXTMENU:
    case WM_NCRBUTTONDOWN:
      if (self->HasCustomTitleBar()) {
        ::SendMessageW(window, WM_CANCELMODE, 0, 0);
        return 1;
      }
      break;
    case WM_NCCALCSIZE:
      if (custom && first) {
        _long fx = 0;
        _long fy = 0;
        FrameThickness(self->mResizable, fx, fy);
        const _long border = self->mSkin.mBorderWidth;
        const _long caption = ::GetSystemMetrics(SM_CYCAPTION);
        if (caption != 0) self->mCaptionAdjust = border + ImageHeight(self->mTitleLeft) - caption - fy;
        RECT& proposed = reinterpret_cast<NCCALCSIZE_PARAMS*>(second)->rgrc[0];
        if (::IsZoomed(window)) {
          proposed.top += fy - border + self->mCaptionAdjust;
        } else {
          proposed.top += self->mCaptionAdjust;
          proposed.left -= fx - border;
          proposed.right += fx - border;
          proposed.bottom += fx - border;
        }
      }
      break;
    case WM_NCHITTEST:
      if (custom) {
        const LRESULT hit = ::DefWindowProcW(window, message, first, second);
        return hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE ? HTCAPTION : hit;
      }
      break;
    case WM_NCPAINT:
      if (custom) {
        self->PaintTitleBar();
        return 0;
      }
      break;
    case WM_NCACTIVATE:
      if (custom) {
        if (!first) return 1;
        self->PaintTitleBar();
        return 0;
      }
      break;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCMOUSELEAVE:
      if (custom && self->TrackTitleBarItems(message, MessagePointInWindow(window))) return 0;
      break;
    case WM_NCLBUTTONDBLCLK:
      if (custom) {
        const POINT point = MessagePointInWindow(window);
        if (point.y > self->TitleEdge(::IsZoomed(window)) + self->mMenuTop) return 0;
        if (!::IsZoomed(window)) {
          ::ShowWindow(window, SW_MAXIMIZE);
          return 0;
        }
      }
      break;
    case WM_ERASEBKGND:
      return 0;
    case WM_COMMAND:
      if (self->mCommandHandler != nullptr) {
        for (_dword i = 0; i < self->mMenuCommands.Count(); ++i) {
          const LauncherCommand& command = self->mMenuCommands[i];
          if (WPARAM(command.mId) != first) continue;
          self->mCommandHandler(command.mId, command.mText, command.mAddress);
          break;
        }
      }
      break;
    default:
      break;
  }

  if (self->mHook != nullptr) {
    const WindowMessage windowMessage = {window, _dword(message), first, second};
    const bool ownCursor = message == WM_SETCURSOR && reinterpret_cast<HWND>(first) == window;
    _long result = 0;
    if ((!ownCursor || LOWORD(second) == HTCLIENT) && self->mHook(windowMessage, result)) return result;
    if (message == WM_CLOSE && window == self->mHandle) {
      self->DestroyMenus();
      ::PostQuitMessage(0);
    }
  }
  // The menu bar is the record's: taken off before the window goes, so that
  // the window does not destroy it and DestroyMenus destroys it once.
  if (message == WM_DESTROY && window == self->mHandle && self->mMenuBar) ::SetMenu(window, nullptr);
  if (message == WM_NCDESTROY && window == self->mHandle) self->mHandle = nullptr;
  return ::DefWindowProcW(window, message, first, second);
}

}  // namespace Orvex
