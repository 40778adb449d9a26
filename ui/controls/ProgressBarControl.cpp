/*
 * Composes the bar off screen, with the two images side by side and the percentage over them, so
 * that the target receives it in a single copy.
 */
#include "ui/controls/ProgressBarControl.h"

#include "engine/common/StringFormatter.h"
#include "ui/controls/SkinText.h"

namespace Orvex {

String ProgressBarControl::PercentText() const {
  // The number is padded to three places: a fraction of 0.5 gives " 50%".
  _char text[32];
  return String(StringFormatter::FormatBuffer(text, 32, u"%3.0f%%", _double(mFraction) * 100.0).Str());
}

void ProgressBarControl::Draw(Gdiplus::Graphics& target) const {
  const INT width = INT(mRect.right - mRect.left);
  const INT height = INT(mRect.bottom - mRect.top);
  if (width <= 0 || height <= 0) return;
  Gdiplus::Bitmap bar(width, height, PixelFormat32bppPARGB);
  Gdiplus::Graphics graphics(&bar);
  // Rounds down: width 150 at fraction 0.25 is 37.5, so 37 columns count as done.
  const INT done = INT(_double(width) * _double(mFraction));
  if (mFilledImage && done > 0) {
    graphics.DrawImage(mFilledImage.get(), Gdiplus::Rect(0, 0, done, height), 0, 0, done, height, Gdiplus::UnitPixel);
  }
  if (mEmptyImage && done < width) {
    graphics.DrawImage(mEmptyImage.get(), Gdiplus::Rect(done, 0, width, height), done, 0, width, height,
                       Gdiplus::UnitPixel);
  }
  // A negative height asks GDI for character height; the positive one that labels pass means cell
  // height.
  UniqueFont font = CreateSkinFont(mFont, -mSize);
  const _long align = mAlign == 1 || mAlign == 2 ? mAlign : 0;
  DrawSkinText(graphics, PercentText(), font.Get(), mColor,
               Gdiplus::RectF(0, 0, Gdiplus::REAL(width), Gdiplus::REAL(height)), align, false);
  // Source copy replaces the target's pixels, alpha included; source-over is set again for
  // whatever is drawn next.
  target.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  target.DrawImage(&bar, INT(mRect.left), INT(mRect.top), width, height);
  target.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
}

}  // namespace Orvex
