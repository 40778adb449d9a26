#pragma once

#include <windows.h>

#include "ui/controls/GdiHandles.h"
#include "ui/controls/GdiPlus.h"

namespace Orvex {

// A 32-bit premultiplied top-down bitmap with a memory device context over
// it, which GDI+ draws into directly: the picture of a frame window, pushed
// whole to a layered window or copied to a plain one. Kept between paints
// and made again only when the size changes.
class FrameSurface {
 public:
  // w x h, its old picture kept; false when the bitmap cannot be made.
  bool Prepare(_long width, _long height);
  // Every pixel transparent.
  void Clear();
  // The picture's pixels as they are, when it has the surface's size (what
  // drawing it whole with source copy gives, without the drawing); false
  // and nothing changed otherwise.
  bool CopyWhole(Gdiplus::Bitmap& picture);
  // The picture stretched over the whole surface, each pixel taken from the
  // nearest one (what drawing it with source copy, nearest-neighbour
  // interpolation and half-pixel offset gives, without GDI+'s cost of a
  // stretched draw); false and nothing changed when its pixels cannot be
  // read.
  bool StretchWhole(Gdiplus::Bitmap& picture);

  HDC Dc() const { return mDc.Get(); }
  Gdiplus::Bitmap* Image() const { return mImage.get(); }
  _long Width() const { return mWidth; }
  _long Height() const { return mHeight; }

  // The pixel at (x, y) as 0xAARRGGBB (premultiplied); 0 outside.
  _dword Pixel(_long x, _long y) const;

 private:
  UniqueMemoryDc mDc;
  UniqueBitmap mBitmap;
  std::unique_ptr<Selection> mSelection;
  std::unique_ptr<Gdiplus::Bitmap> mImage;
  _dword* mBits = nullptr;
  _long mWidth = 0;
  _long mHeight = 0;
};

}  // namespace Orvex
