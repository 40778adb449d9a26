/*
 * Draws a label's text through DrawSkinText, with a font made for each call.
 */
#include "ui/controls/LabelControl.h"

#include "ui/controls/SkinText.h"

namespace Orvex {

void LabelControl::Draw(Gdiplus::Graphics& graphics) const {
  UniqueFont font = CreateSkinFont(mFont, mSize);
  // RectF takes a size, not edges: left 10 and right 110 give width 100.
  const Gdiplus::RectF area(Gdiplus::REAL(mRect.left), Gdiplus::REAL(mRect.top),
                            Gdiplus::REAL(mRect.right - mRect.left), Gdiplus::REAL(mRect.bottom - mRect.top));
  DrawSkinText(graphics, mText, font.Get(), mColor, area, mAlign == 1 || mAlign == 2 ? mAlign : 0, true);
}

}  // namespace Orvex
