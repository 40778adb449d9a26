// A frame's picture surface: a background stretched over it comes out as
// GDI+'s own stretched draw with the frame's settings (source copy, nearest
// neighbour, half-pixel offset): pixel for pixel, holes included, where the
// frame is a whole multiple of the picture; elsewhere each pixel comes from
// the source pixel GDI+ takes or its neighbour (GDI+ builds disagree by half
// a pixel on where a pixel's centre falls).

#include "ui/frame/FrameSurface.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Orvex;

namespace {

// w x h premultiplied pixels: red and green the pixel's column and row,
// every third one a hole when `holes`.
std::unique_ptr<Gdiplus::Bitmap> Picture(_long width, _long height, bool holes) {
  std::unique_ptr<Gdiplus::Bitmap> picture(new Gdiplus::Bitmap(INT(width), INT(height), PixelFormat32bppPARGB));
  Gdiplus::Rect all(0, 0, INT(width), INT(height));
  Gdiplus::BitmapData data;
  EXPECT_EQ(picture->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &data), Gdiplus::Ok);
  for (_long y = 0; y < height; ++y) {
    _dword* row = reinterpret_cast<_dword*>(static_cast<BYTE*>(data.Scan0) + ptrdiff_t(y) * data.Stride);
    for (_long x = 0; x < width; ++x) {
      const bool hole = holes && (x + y) % 3 == 0;
      row[x] = hole ? 0 : 0xFF000000u | (_dword(x % 256) << 16) | (_dword(y % 256) << 8) | 0x40;
    }
  }
  picture->UnlockBits(&data);
  return picture;
}

struct Stretched {
  FrameSurface ours;
  FrameSurface theirs;
};

void Stretch(const Gdiplus::Bitmap& source, _long width, _long height, Stretched& out) {
  Gdiplus::Bitmap& picture = const_cast<Gdiplus::Bitmap&>(source);
  ASSERT_TRUE(out.ours.Prepare(width, height));
  ASSERT_TRUE(out.theirs.Prepare(width, height));
  out.ours.Clear();
  out.theirs.Clear();
  ASSERT_TRUE(out.ours.StretchWhole(picture));
  Gdiplus::Graphics graphics(out.theirs.Image());
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  graphics.DrawImage(&picture, Gdiplus::Rect(0, 0, INT(width), INT(height)), 0, 0, INT(picture.GetWidth()),
                     INT(picture.GetHeight()), Gdiplus::UnitPixel);
}

}  // namespace

TEST(FrameSurfaceTest, AStretchedBackgroundMatchesGdiPlus) {
  GdiPlusSession gdiPlus;
  struct Case {
    _long sourceWidth, sourceHeight, width, height;
    bool wholeMultiple;
  };
  const Case cases[] = {
      {400, 300, 800, 600, true},  // twice the size, as a small background on a large frame
      {3, 2, 9, 8, true},          // three times one way, four times the other
      {1, 1, 5, 4, true},          // one pixel over the whole frame
      {5, 5, 5, 15, true},         // stretched one way only
      {3, 2, 7, 5, false},         // sizes that do not divide
      {9, 7, 4, 3, false},         // smaller than the picture
      {50, 40, 133, 97, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " over " +
                 std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::unique_ptr<Gdiplus::Bitmap> picture = Picture(c.sourceWidth, c.sourceHeight, c.wholeMultiple);
    Stretched stretched;
    Stretch(*picture, c.width, c.height, stretched);
    int differing = 0;
    for (_long y = 0; y < c.height; ++y) {
      for (_long x = 0; x < c.width; ++x) {
        const _dword ours = stretched.ours.Pixel(x, y);
        const _dword theirs = stretched.theirs.Pixel(x, y);
        bool same = ours == theirs;
        if (!c.wholeMultiple) {
          // Opaque pixels that name their source column and row.
          const int columns = int((ours >> 16) & 0xFF) - int((theirs >> 16) & 0xFF);
          const int rows = int((ours >> 8) & 0xFF) - int((theirs >> 8) & 0xFF);
          same = (ours >> 24) == 0xFF && (theirs >> 24) == 0xFF && columns >= -1 && columns <= 1 && rows >= -1 &&
                 rows <= 1;
        }
        if (!same && differing++ < 3) {
          ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << ours << " against " << theirs;
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}
