#pragma once

#include <windows.h>

#include "engine/common/String.h"
#include "ui/controls/GdiPlus.h"

namespace Orvex {

// A text that a frame window draws in a rectangle.
struct LabelControl {
  _long mId = 0;
  RECT mRect = {0, 0, 0, 0};
  String mText;
  String mFont;  // empty: the default control font
  _dword mColor = 0;
  _long mSize = 0;   // font height
  _long mAlign = 0;  // 1 centred, 2 right, else left

  // Word-wrapped in the rectangle, in its font, colour and alignment.
  void Draw(Gdiplus::Graphics& graphics) const;
};

}  // namespace Orvex
