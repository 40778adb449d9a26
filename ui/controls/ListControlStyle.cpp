/*
 * Stores a control's settings, creates its child window from them and hands it a font; if creation
 * fails, the settings stay but no font is made.
 */
#include "ui/controls/ListControlStyle.h"

#include "ui/controls/SkinText.h"

namespace Orvex {

void ListControlStyle::CreateWindowOf(HWND frame, _long id, const RECT& rect, StringPtr font, _dword color, _long size,
                                      _dword background, const wchar_t* className, const wchar_t* text, DWORD exStyle,
                                      DWORD style) {
  mId = id;
  mRect = rect;
  mFont = font.Str();
  mColor = color;
  mSize = size;
  mBackground = background;
  mParent = frame;
  mControl.Reset(::CreateWindowExW(exStyle, className, text, style, mRect.left, mRect.top, mRect.right - mRect.left,
                                   mRect.bottom - mRect.top, mParent, nullptr, ::GetModuleHandleW(nullptr), nullptr));
  if (!mControl) return;
  // WM_SETFONT does not pass ownership: the control keeps using this handle, so mFontHandle must
  // hold it while the window lives.
  mFontHandle = CreateSkinFont(mFont, mSize);
  ::SendMessageW(mControl.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(mFontHandle.Get()), FALSE);
}

}  // namespace Orvex
