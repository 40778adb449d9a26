// A frame's picture surface: a background stretched over it takes, for
// each pixel, the source pixel under the pixel's centre (nearest neighbour
// with a half-pixel offset, the frame's GDI+ settings), holes included; and
// it agrees with GDI+'s own stretched draw with those settings to within
// one source pixel (GDI+ builds disagree by half a pixel on where a
// pixel's centre falls: Wine 8 and 10 differ at exact boundaries).

#include "ui/frame/FrameSurface.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Orvex;

namespace {

// The test picture's pixel x, y: red and green its column and row, every
// third one a hole when `holes`.
_dword PixelOf(_long x, _long y, bool holes) {
  const bool hole = holes && (x + y) % 3 == 0;
  return hole ? 0 : 0xFF000000u | (_dword(x % 256) << 16) | (_dword(y % 256) << 8) | 0x40;
}

// w x h premultiplied pixels of PixelOf.
std::unique_ptr<Gdiplus::Bitmap> Picture(_long width, _long height, bool holes) {
  std::unique_ptr<Gdiplus::Bitmap> picture(new Gdiplus::Bitmap(INT(width), INT(height), PixelFormat32bppPARGB));
  Gdiplus::Rect all(0, 0, INT(width), INT(height));
  Gdiplus::BitmapData data;
  EXPECT_EQ(picture->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &data), Gdiplus::Ok);
  for (_long y = 0; y < height; ++y) {
    _dword* row = reinterpret_cast<_dword*>(static_cast<BYTE*>(data.Scan0) + ptrdiff_t(y) * data.Stride);
    for (_long x = 0; x < width; ++x) {
      row[x] = PixelOf(x, y, holes);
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

// The source pixel whose area holds the centre of frame pixel x of w, for a
// source of sw pixels: (x + 1/2) * sw / w.
_long SourceOf(_long x, _long w, _long sw) { return _long(((2 * _qword(x) + 1) * _qword(sw)) / (2 * _qword(w))); }

}  // namespace

TEST(FrameSurfaceTest, AStretchedBackgroundMatchesGdiPlus) {
  GdiPlusSession gdiPlus;
  struct Case {
    _long sourceWidth, sourceHeight, width, height;
  };
  const Case cases[] = {
      {400, 300, 800, 600},  // twice the size, as a small background on a large frame
      {3, 2, 9, 8},          // three times one way, four times the other
      {1, 1, 5, 4},          // one pixel over the whole frame
      {5, 5, 5, 15},         // stretched one way only
      {3, 2, 7, 5},          // sizes that do not divide
      {9, 7, 4, 3},          // smaller than the picture
      {50, 40, 133, 97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " over " +
                 std::to_string(c.width) + "x" + std::to_string(c.height));
    // Holes: every pixel of ours is the source pixel under its centre.
    {
      const std::unique_ptr<Gdiplus::Bitmap> picture = Picture(c.sourceWidth, c.sourceHeight, true);
      Stretched stretched;
      Stretch(*picture, c.width, c.height, stretched);
      int differing = 0;
      for (_long y = 0; y < c.height; ++y) {
        for (_long x = 0; x < c.width; ++x) {
          const _dword source =
              PixelOf(SourceOf(x, c.width, c.sourceWidth), SourceOf(y, c.height, c.sourceHeight), true);
          const _dword ours = stretched.ours.Pixel(x, y);
          if (ours != source && differing++ < 3) {
            ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << ours << " against " << source;
          }
        }
      }
      EXPECT_EQ(differing, 0);
    }
    // Opaque pixels that name their source column and row: GDI+ takes the
    // same source pixel or its neighbour.
    const std::unique_ptr<Gdiplus::Bitmap> picture = Picture(c.sourceWidth, c.sourceHeight, false);
    Stretched stretched;
    Stretch(*picture, c.width, c.height, stretched);
    int differing = 0;
    for (_long y = 0; y < c.height; ++y) {
      for (_long x = 0; x < c.width; ++x) {
        const _dword ours = stretched.ours.Pixel(x, y);
        const _dword theirs = stretched.theirs.Pixel(x, y);
        // Columns and rows count modulo 256, as the picture names them.
        const _dword columns = ((ours >> 16) - (theirs >> 16) + 1) & 0xFF;
        const _dword rows = ((ours >> 8) - (theirs >> 8) + 1) & 0xFF;
        const bool neighbouring = (ours >> 24) == 0xFF && (theirs >> 24) == 0xFF && columns <= 2 && rows <= 2;
        if (!neighbouring && differing++ < 3) {
          ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << ours << " against " << theirs;
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}
