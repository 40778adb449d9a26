#pragma once

#include <windows.h>

#include "engine/common/String.h"
#include "engine/platform/win32/UniqueHandle.h"
#include "ui/controls/GdiHandles.h"

namespace Orvex {

// What the drop-down lists and hot-key boxes keep besides their window: the
// style the script gave (the controls draw in the system colours) and the
// font they were given.
struct ListControlStyle {
  _long mId = 0;
  RECT mRect = {0, 0, 0, 0};
  String mFont;
  _dword mColor = 0;
  _long mSize = 0;
  _dword mBackground = 0;
  HWND mParent = nullptr;
  // The window goes before its font.
  UniqueFont mFontHandle;
  UniqueWindow mControl;

  // Takes the settings, then makes a child window of the frame of the
  // class with the text and styles, given the font of the face (at most 31
  // units) and height size.
  void CreateWindowOf(HWND frame, _long id, const RECT& rect, StringPtr font, _dword color, _long size,
                      _dword background, const wchar_t* className, const wchar_t* text, DWORD exStyle, DWORD style);
};

}  // namespace Orvex
