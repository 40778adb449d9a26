#include "ui/controls/ListControlStyle.h"

#include "ui/controls/SkinText.h"

namespace Orvex {

void ListControlStyle::CreateWindowOf(const wchar_t* className, const wchar_t* text, DWORD exStyle, DWORD style) {
  mControl.Reset(::CreateWindowExW(exStyle, className, text, style, mRect.left, mRect.top, mRect.right - mRect.left,
                                   mRect.bottom - mRect.top, mParent, nullptr, ::GetModuleHandleW(nullptr), nullptr));
  if (!mControl) return;
  mFontHandle = CreateSkinFont(mFont, mSize);
  ::SendMessageW(mControl.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(mFontHandle.Get()), FALSE);
}

}  // namespace Orvex
