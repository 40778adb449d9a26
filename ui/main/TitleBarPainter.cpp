// The custom title bar and border: the tiled background, icon, title text
// and the three groups of items, drawn into a memory bitmap and copied to
// the window's non-client area.

#include "engine/platform/win32/WideText.h"
#include "ui/controls/SkinImage.h"
#include "ui/controls/SkinText.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

namespace {

// Spacing of an item's text after its image.
const _long kTextSpacing = 15;
// The limit counts the terminating zero, so GetWindowTextW cuts a longer title to 1023 units.
const int kMaxTitleUnits = 1024;

void DrawNatural(Gdiplus::Graphics& graphics, const SkinImage& image, _long x, _long y) {
  if (image) graphics.DrawImage(image.get(), INT(x), INT(y), INT(ImageWidth(image)), INT(ImageHeight(image)));
}

// The whole source image is scaled to w by h. A missing image or an empty target draws nothing, so
// callers may pass a computed width that came out zero or negative.
void DrawStretched(Gdiplus::Graphics& graphics, const SkinImage& image, _long x, _long y, _long w, _long h) {
  if (!image || w <= 0 || h <= 0) return;
  graphics.DrawImage(image.get(), Gdiplus::Rect(x, y, w, h), 0, 0, INT(ImageWidth(image)), INT(ImageHeight(image)),
                     Gdiplus::UnitPixel);
}

// As FillRect expects, right and bottom are exclusive: a strip from 0 to 4 covers pixels 0 to 3.
void FillStrip(HDC dc, HBRUSH brush, _long left, _long top, _long right, _long bottom) {
  RECT strip = {left, top, right, bottom};
  ::FillRect(dc, &strip, brush);
}

}  // namespace

// The inset of the title bar from the window's outer edge. Windows lets the frame of a maximised
// window hang over the screen edges, so the system's frame thickness is used there instead of the
// skin's border width.
_long MainWindow::TitleEdge(bool maximised) const {
  if (!maximised) return mSkin.mBorderWidth;
  return ::GetSystemMetrics(mResizable ? SM_CYSIZEFRAME : SM_CYFIXEDFRAME);
}

// Draws from the rectangle that DrawGroup stores in the item, so the item must have been placed
// first. The text and its backing start where the image ends.
void MainWindow::DrawItem(HDC dc, const TitleBarItem& item) {
  const bool hover = item.mState == 1;
  const SkinImage& image = item.StateImage();
  Gdiplus::Graphics graphics(dc);
  DrawNatural(graphics, image, item.mLeft, item.mTop);
  if (item.mText.IsEmpty()) return;
  const _long textLeft = item.mLeft + ImageWidth(image);
  // A text-only item has no image to give the backing its height, so the backing image's own
  // height is used and it is stretched in width only.
  const _long height = image ? ImageHeight(image) : ImageHeight(hover ? item.mBlurHover : item.mBlur);
  DrawStretched(graphics, hover ? item.mBlurHover : item.mBlur, textLeft, item.mTop, item.mRight - textLeft, height);
  // This must be the same font that DrawGroup measures with, or the text would no longer fit the
  // width reserved for it.
  UniqueFont font = CreateSkinFont(mMenuFont, -mMenuFontSize);
  const Gdiplus::RectF area(Gdiplus::REAL(textLeft), Gdiplus::REAL(item.mTop + item.mTextY),
                            Gdiplus::REAL(item.mRight - textLeft), Gdiplus::REAL(item.mBottom - item.mTop));
  DrawSkinText(graphics, item.mText, font.Get(), hover ? mMenuHoverColor : mMenuColor, area, 0, false);
}

// Places and draws the items one after another, with x as the running edge. With a gap of 10, an
// image of 20 and a text of 40, the text area is 55: right-aligned from x = 800 the item spans 715
// to 790 and the next starts from 715; left-aligned from x = 100 it spans 110 to 185 and the next
// starts from 185.
void MainWindow::DrawGroup(HDC dc, std::vector<TitleBarItem>& group, _long x, _long y, bool rightAligned,
                           bool maximised) {
  UniqueFont font = CreateSkinFont(mMenuFont, -mMenuFontSize);
  for (TitleBarItem& item : group) {
    const SkinImage& image = item.StateImage();
    if (!image && item.mText.IsEmpty()) continue;
    // A hidden item takes no room and loses its old rectangle. With all four edges equal, Contains
    // is false for every point, so it cannot be hit where it used to be.
    if (!item.ShownIn(maximised)) {
      item.Unplace();
      continue;
    }
    const SIZE text = MeasureSkinText(item.mText, font.Get());
    const _long textArea = text.cx + kTextSpacing;
    const _long imageWidth = ImageWidth(image);
    // The taller of image and text sets the hit height.
    const _long height = ImageHeight(image) > text.cy ? ImageHeight(image) : text.cy;
    if (rightAligned) {
      x -= mMenuGap;
      item.mLeft = x - textArea - imageWidth;
      item.mRight = x;
    } else {
      x += mMenuGap;
      item.mLeft = x;
      item.mRight = x + imageWidth + textArea;
    }
    item.mTop = y;
    item.mBottom = y + height;
    x = rightAligned ? item.mLeft : item.mRight;
    DrawItem(dc, item);
  }
}

void MainWindow::PaintTitleBar() {
  if (mHandle == nullptr || !HasCustomTitleBar()) return;
  WindowDc window(mHandle, true);
  RECT outer;
  ::GetWindowRect(mHandle, &outer);
  const _long width = outer.right - outer.left;
  const _long height = outer.bottom - outer.top;
  const bool maximised = ::IsZoomed(mHandle) != FALSE;
  const _long e = TitleEdge(maximised);
  // A maximised window gets no border strips. Otherwise they are filled straight on the window,
  // outside the area that the final copy covers.
  if (!maximised && e > 0) {
    UniqueBrush border(::CreateSolidBrush(GdiColor(mSkin.mBorderColor)));
    FillStrip(window.Get(), border.Get(), 0, 0, width, e);
    FillStrip(window.Get(), border.Get(), 0, 0, e, height);
    FillStrip(window.Get(), border.Get(), width - e, 0, width, height);
    FillStrip(window.Get(), border.Get(), 0, height - e, width, height);
  }
  const _long barHeight = e + ImageHeight(mTitleLeft);
  UniqueMemoryDc memory(::CreateCompatibleDC(window.Get()));
  // The bitmap is made from the window's DC because a new memory DC holds a monochrome bitmap, and
  // one compatible with that would have no colour.
  UniqueBitmap picture(::CreateCompatibleBitmap(window.Get(), width, barHeight));
  Selection selected(memory.Get(), picture.Get());
  {
    // The GDI+ object lives only in this block, so it is gone before GDI draws text on the same
    // DC.
    Gdiplus::Graphics graphics(memory.Get());
    const _long leftWidth = ImageWidth(mTitleLeft);
    const _long middleWidth = ImageWidth(mTitleMiddle);
    const _long rightWidth = ImageWidth(mTitleRight);
    DrawNatural(graphics, mTitleLeft, e, e);
    // The middle image is tiled over the space between the ends; an image
    // of no width tiles nothing.
    const _long space = width - 2 * e - rightWidth - leftWidth;
    // One tile more than fits is drawn, so that no gap remains. With a width of 800, an edge of 4
    // and ends of 100 and 50, the space is 642; a tile of 10 gives 65 tiles, 8 pixels too many.
    // The right end is drawn afterwards, over that excess.
    if (middleWidth > 0 && space >= 0) {
      const _long count = space / middleWidth + 1;
      for (_long i = 0; i < count; ++i) DrawNatural(graphics, mTitleMiddle, e + leftWidth + i * middleWidth, e);
    }
    DrawNatural(graphics, mTitleRight, width - rightWidth - e, e);
    DrawNatural(graphics, mTitleIcon, e + 4, e + 4);
  }
  if (!mSkin.mTitleFont.IsEmpty()) {
    wchar_t text[kMaxTitleUnits];
    ::GetWindowTextW(mHandle, text, kMaxTitleUnits);
    LOGFONTW description = {};
    // The face name field holds 32 units. Copying at most 31 into the zeroed structure keeps the
    // terminator.
    for (_dword i = 0; i < 31 && mSkin.mTitleFont.Str()[i] != 0; ++i) description.lfFaceName[i] = wchar_t(mSkin.mTitleFont.Str()[i]);
    UniqueFont font(::CreateFontIndirectW(&description));
    Selection selectedFont(memory.Get(), font.Get());
    ::SetBkMode(memory.Get(), TRANSPARENT);
    ::SetTextColor(memory.Get(), GdiColor(mSkin.mTitleColor));
    // The icon sits 4 pixels inside the edge, and 8 here leaves another 4 between it and the text.
    // The bottom stops where the menus begin, so the title is clipped above them.
    RECT area = {ImageWidth(mTitleIcon) + e + 8, e + 4, width - 2 * e, e + mMenuTop};
    ::DrawTextW(memory.Get(), text, -1, &area, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The groups come last, over the finished background. Each call also refreshes the hit
  // rectangles, which is why the start positions are in window coordinates.
  DrawGroup(memory.Get(), mTitleButtons, width - e, e, true, maximised);
  DrawGroup(memory.Get(), mLeftMenus, e + mMenuLeft, e + mMenuTop, false, maximised);
  DrawGroup(memory.Get(), mRightMenus, width - mMenuRight - e, e + mMenuTop, true, maximised);
  // The border stays as filled: the picture goes inside it.
  const _long f = maximised ? 0 : mSkin.mBorderWidth;
  ::BitBlt(window.Get(), f, f, width - 2 * f, barHeight - f, memory.Get(), f, f, SRCCOPY);
}

}  // namespace Orvex
