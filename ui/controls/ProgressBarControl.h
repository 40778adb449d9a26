#pragma once

#include <windows.h>

#include "engine/common/String.h"
#include "ui/controls/SkinImage.h"

namespace Orvex {

// A progress bar that a frame window draws: the filled image over the done
// part, the empty image over the rest, and the percentage.
struct ProgressBarControl {
  _long mId = 0;
  RECT mRect = {0, 0, 0, 0};
  String mFont;  // empty: the default control font
  _dword mColor = 0;
  _long mSize = 0;   // percentage font size in pixels
  _long mAlign = 0;  // 0 near, 1 centre, 2 far
  SkinImage mFilledImage;
  SkinImage mEmptyImage;
  _float mFraction = 0;  // 1.0 complete

  // The percentage as drawn: "%3.0f%%" of the fraction.
  String PercentText() const;

  // Composed on a bar-sized image, then copied opaquely to the target at
  // the bar's corner.
  void Draw(Gdiplus::Graphics& graphics) const;
};

}  // namespace Orvex
