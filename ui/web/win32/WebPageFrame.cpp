// The skinned frame of the free windows (modes 3 and 4): border, title
// band and close button drawn into the non-client area, the close button's
// hover and click, and the messages the page bridge sends to the window.

#include <cstdint>

#include "engine/common/Print.h"
#include "engine/platform/Clock.h"
#include "engine/platform/win32/PointerMessages.h"
#include "engine/platform/win32/WideText.h"
#include "ui/controls/GdiHandles.h"
#include "ui/controls/SkinImage.h"
#include "ui/web/PageBridge.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {

// Title band height when there is no title image and the system reports a caption height of 0.
constexpr _long kDefaultBand = 27;
constexpr _long kInsideMargin = 10;
constexpr _long kInsideTop = 50;

// Reorders 0xRRGGBB into the COLORREF layout, where red is lowest: 0xA9D6DB becomes 0xDBD6A9.
COLORREF Color(_dword rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void FillStrip(HDC dc, _long left, _long top, _long right, _long bottom, HBRUSH brush) {
  RECT rect = {left, top, right, bottom};
  ::FillRect(dc, &rect, brush);
}

}  // namespace

_bool WebPage::OnFrameMessage(UINT message, WPARAM first, LPARAM second, LRESULT& result) {
  HWND window = mHandle;
  switch (message) {
    case WM_NCCALCSIZE: {
      if (first == FALSE) return _false;
      auto* sizes = reinterpret_cast<NCCALCSIZE_PARAMS*>(second);
      RECT outer = sizes->rgrc[0];
      const _long e = mFrameThickness;
      sizes->rgrc[0] = RECT{outer.left + e, outer.top + e + ImageHeight(mTitleImage), outer.right - e, outer.bottom - e};
      result = 0;
      return _true;
    }
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      PaintFrame();
      result = message == WM_NCACTIVATE ? TRUE : 0;
      return _true;
    case WM_NCMOUSEMOVE: {
      TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE | TME_NONCLIENT, window, 0};
      ::TrackMouseEvent(&track);
      DrawClose(PointInClose(second));
      return _false;
    }
    case WM_NCMOUSELEAVE: {
      POINT cursor;
      ::GetCursorPos(&cursor);
      DrawClose(PointInClose(MAKELPARAM(cursor.x, cursor.y)));
      return _false;
    }
    case WM_NCLBUTTONDOWN:
      if (!PointInClose(second)) return _false;
      if (mHideOnClose) {
        HideFromClose();
        result = 0;
        return _true;
      }
      result = ::DefWindowProcW(window, WM_CLOSE, 0, 0);
      return _true;
    case WM_CLOSE:
      if (!mHideOnClose) return _false;
      HideFromClose();
      result = 0;
      return _true;
    case WM_NCHITTEST:
      result = ::DefWindowProcW(window, message, first, second);
      if (result == HTMINBUTTON || result == HTMAXBUTTON || result == HTCLOSE) result = HTCAPTION;
      return _true;
    case WM_CONTEXTMENU:
    case WM_NCRBUTTONDOWN:
      ::SendMessageW(window, WM_CANCELMODE, 0, 0);
      result = 0;
      return _true;
    case WM_SYSCOMMAND:
      if ((first & 0xFFF0) == SC_RESTORE) {
        PrintTrace(u"webpage restored, clear blur");
        if (mOwner != nullptr) ::SendMessageW(mOwner, kMessageClearSignal, 0, 0);
      }
      return _false;
    case kMessageNewMsg: {
      if (::GetForegroundWindow() == window && ::IsWindowVisible(window)) {
        PrintTrace(u"webpage got new msg, but window foreground");
      } else {
        PrintTrace(u"webpage got new msg");
        if (mOwner != nullptr) ::SendMessageW(mOwner, kMessageNewMsg, 0, 0);
      }
      // Hidden with the launcher by its boss key: nothing of it may show.
      if (!IsHeldBack()) {
        if (!::IsWindowVisible(window)) ::ShowWindow(window, SW_SHOWMINNOACTIVE);
        FLASHWINFO flash = {sizeof(flash), window, FLASHW_TRAY, 1, 0};
        ::FlashWindowEx(&flash);
      }
      result = 0;
      return _true;
    }
    case kMessageGsName: {
      result = 0;
      if (!AcceptPointerMessage(message) || first == 0) return _true;
      String title(reinterpret_cast<const _char*>(first));
      title += mTitleSuffix;
      ::SetWindowTextW(window, Wide(title.Str()));
      if (mOwner != nullptr) ::SendMessageW(mOwner, kMessageGsName, reinterpret_cast<WPARAM>(title.Str()), second);
      PaintFrame();
      return _true;
    }
    case kMessageConsoleMsg:
      result = 0;
      if (!AcceptPointerMessage(message) || first == 0) return _true;
      mConsoleLog.Write(LogId(), reinterpret_cast<const _char*>(first), Clock::Tick());
      return _true;
    case WM_WINDOWPOSCHANGING: {
      if (mMode != kInsideOwner || mOwner == nullptr) return _false;
      auto* position = reinterpret_cast<WINDOWPOS*>(second);
      if ((position->flags & SWP_NOMOVE) != 0) return _false;
      RECT owner;
      ::GetWindowRect(mOwner, &owner);
      const _long g = ::IsZoomed(mOwner) ? kInsideMargin : 0;
      if (position->x < owner.left + g) position->x = owner.left + g;
      if (position->x > owner.right - g - mWidth) position->x = owner.right - g - mWidth;
      if (position->y < owner.top + g + kInsideTop) position->y = owner.top + g + kInsideTop;
      if (position->y > owner.bottom - g - mHeight) position->y = owner.bottom - g - mHeight;
      return _false;
    }
    case WM_WINDOWPOSCHANGED: {
      if (mMode != kInsideOwner || mOwner == nullptr || ::IsIconic(mOwner)) return _false;
      RECT owner;
      RECT self;
      ::GetWindowRect(mOwner, &owner);
      ::GetWindowRect(window, &self);
      mX = self.left - owner.left;
      mY = self.top - owner.top;
      return _false;
    }
    default:
      return _false;
  }
}

void WebPage::PaintFrame() {
  HWND window = mHandle;
  if (window == nullptr) return;
  RECT outer;
  ::GetWindowRect(window, &outer);
  const _long w = outer.right - outer.left;
  const _long h = outer.bottom - outer.top;
  const _long e = mFrameThickness;
  // This DC covers the whole window, so (0, 0) is the outer corner and not the client area's.
  WindowDc dc(window, true);
  if (dc.Get() == nullptr) return;
  UniqueBrush border(::CreateSolidBrush(Color(mBorderColor)));
  FillStrip(dc.Get(), 0, 0, w, e, border.Get());
  FillStrip(dc.Get(), 0, 0, e, h, border.Get());
  FillStrip(dc.Get(), w - e, 0, w, h, border.Get());
  FillStrip(dc.Get(), 0, h - e, w, h, border.Get());
  _long band = ::GetSystemMetrics(SM_CYCAPTION);
  if (band == 0) band = kDefaultBand;
  if (mTitleImage) {
    band = ImageHeight(mTitleImage);
    Gdiplus::Graphics graphics(dc.Get());
    // Stretches the image across the width between the borders and keeps its height.
    graphics.DrawImage(mTitleImage.get(), Gdiplus::Rect(e, e, w - 2 * e, band), 0, 0, ImageWidth(mTitleImage), band,
                       Gdiplus::UnitPixel);
  }
  wchar_t text[256];
  int length = ::GetWindowTextW(window, text, 256);
  UniqueFont font;
  if (!mTitleFont.IsEmpty()) {
    font = UniqueFont(::CreateFontW(0, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, Wide(mTitleFont.Str())));
  }
  HGDIOBJ old = font ? ::SelectObject(dc.Get(), font.Get()) : nullptr;
  ::SetBkMode(dc.Get(), TRANSPARENT);
  ::SetTextColor(dc.Get(), Color(mTitleColor));
  RECT textRect = {e + 8, e + 4, w - 2 * e, e + band};
  ::DrawTextW(dc.Get(), text, length, &textRect, DT_LEFT | DT_NOPREFIX | DT_SINGLELINE);
  // A font still selected into a DC cannot be deleted, so the old one goes back before font is
  // destroyed.
  if (old != nullptr) ::SelectObject(dc.Get(), old);
  DrawClose(_false);
}

// Besides drawing, this stores the button's edges that PointInClose tests. Without a close image
// they keep their initial zeros and no point counts as inside.
void WebPage::DrawClose(_bool hover) {
  if (!mCloseImage || mHandle == nullptr) return;
  const SkinImage& image = hover && mCloseHoverImage ? mCloseHoverImage : mCloseImage;
  RECT outer;
  ::GetWindowRect(mHandle, &outer);
  const _long e = mFrameThickness;
  const _long width = ImageWidth(mCloseImage);
  const _long height = ImageHeight(mCloseImage);
  // With a window 300 wide, mCloseRight 5, thickness 3 and an image 20 wide, the button spans 272
  // to 292.
  mCloseRightEdge = (outer.right - outer.left) - mCloseRight - e;
  mCloseLeft = mCloseRightEdge - width;
  mCloseTopEdge = e + mCloseTop;
  mCloseBottom = mCloseTopEdge + height;
  WindowDc dc(mHandle, true);
  if (dc.Get() == nullptr) return;
  Gdiplus::Graphics graphics(dc.Get());
  graphics.DrawImage(image.get(), Gdiplus::Rect(mCloseLeft, mCloseTopEdge, width, height), 0, 0, width, height,
                     Gdiplus::UnitPixel);
}

_bool WebPage::PointInClose(LPARAM screenPoint) const {
  if (mHandle == nullptr) return _false;
  RECT outer;
  ::GetWindowRect(mHandle, &outer);
  // The cast to short keeps the sign on monitors left of or above the primary one: 0xFFF6 is -10,
  // not 65526.
  const _long x = static_cast<short>(LOWORD(screenPoint)) - outer.left;
  const _long y = static_cast<short>(HIWORD(screenPoint)) - outer.top;
  return x > mCloseLeft && x < mCloseRightEdge && y > mCloseTopEdge && y < mCloseBottom;
}

void WebPage::HideFromClose() {
  Hide(_false);
  if (mOwner != nullptr) ::SendMessageW(mOwner, kMessageClearSignal, 0, 0);
}

}  // namespace Orvex
