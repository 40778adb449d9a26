/*
 * Keeps a window's picture in one block of memory that GDI and GDI+ share, so that either can draw
 * into it while the code also reads and writes pixels directly. Prepare must succeed first:
 * without a bitmap, mBits is null and the other methods change nothing. Direct access flushes GDI
 * beforehand, because GDI may still hold batched drawing for the same memory.
 */
#include "ui/frame/FrameSurface.h"

#include <cstring>
#include <vector>

namespace Orvex {

bool FrameSurface::Prepare(_long width, _long height) {
  if (width <= 0 || height <= 0) return false;
  if (mBits == nullptr || width != mWidth || height != mHeight) {
    // The old picture goes first: the GDI+ image and the selection use it.
    mImage.reset();
    mSelection.reset();
    mBitmap.Reset();
    // Stays null when the bitmap cannot be made, so the next call tries again even at the same
    // size.
    mBits = nullptr;
    if (!mDc) mDc.Reset(::CreateCompatibleDC(nullptr));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down: row y starts at mBits + y * mWidth, which the
    // pixel code here relies on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    mBitmap.Reset(::CreateDIBSection(mDc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!mBitmap || bits == nullptr) return false;
    mBits = static_cast<_dword*>(bits);
    mWidth = width;
    mHeight = height;
    mSelection.reset(new Selection(mDc.Get(), mBitmap.Get()));
    // GDI+ borrows this memory instead of copying it; rows lie width * 4 bytes apart, 1200 for a
    // width of 300.
    mImage.reset(new Gdiplus::Bitmap(INT(width), INT(height), INT(width * 4), PixelFormat32bppPARGB,
                                     static_cast<BYTE*>(bits)));
  }
  return true;
}

bool FrameSurface::CopyWhole(Gdiplus::Bitmap& picture) {
  if (mBits == nullptr || _long(picture.GetWidth()) != mWidth || _long(picture.GetHeight()) != mHeight) return false;
  Gdiplus::Rect all(0, 0, INT(mWidth), INT(mHeight));
  Gdiplus::BitmapData data;
  if (picture.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return false;
  ::GdiFlush();
  const size_t rowBytes = size_t(mWidth) * 4;
  for (_long y = 0; y < mHeight; ++y) {
    // Row by row, since GDI+ chooses the stride of the locked data, which may be padded or
    // negative.
    std::memcpy(mBits + size_t(y) * size_t(mWidth), static_cast<const BYTE*>(data.Scan0) + ptrdiff_t(y) * data.Stride,
                rowBytes);
  }
  picture.UnlockBits(&data);
  return true;
}

bool FrameSurface::StretchWhole(Gdiplus::Bitmap& picture) {
  const _long sourceWidth = _long(picture.GetWidth());
  const _long sourceHeight = _long(picture.GetHeight());
  if (mBits == nullptr || sourceWidth <= 0 || sourceHeight <= 0) return false;
  Gdiplus::Rect all(0, 0, INT(sourceWidth), INT(sourceHeight));
  Gdiplus::BitmapData data;
  if (picture.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return false;
  ::GdiFlush();
  // A pixel's centre (x + 0.5) falls on source pixel (x + 0.5) * sw / dw.
  std::vector<_long> columns(static_cast<size_t>(mWidth));
  for (_long x = 0; x < mWidth; ++x) {
    // Widening 2 pixels to 4 gives 1, 3, 5 and 7 times 2 / 8, so columns 0, 0, 1, 1. As 2x + 1
    // stays below 2 * mWidth, the result stays below sourceWidth.
    columns[size_t(x)] = _long(((2 * _qword(x) + 1) * _qword(sourceWidth)) / (2 * _qword(mWidth)));
  }
  for (_long y = 0; y < mHeight; ++y) {
    const _long sourceY = _long(((2 * _qword(y) + 1) * _qword(sourceHeight)) / (2 * _qword(mHeight)));
    const _dword* source =
        reinterpret_cast<const _dword*>(static_cast<const BYTE*>(data.Scan0) + ptrdiff_t(sourceY) * data.Stride);
    _dword* row = mBits + size_t(y) * size_t(mWidth);
    for (_long x = 0; x < mWidth; ++x) row[x] = source[columns[size_t(x)]];
  }
  picture.UnlockBits(&data);
  return true;
}

void FrameSurface::Clear() {
  if (mBits == nullptr) return;
  ::GdiFlush();
  std::memset(mBits, 0, size_t(mWidth) * size_t(mHeight) * 4);
}

_dword FrameSurface::Pixel(_long x, _long y) const {
  if (mBits == nullptr || x < 0 || y < 0 || x >= mWidth || y >= mHeight) return 0;
  ::GdiFlush();
  return mBits[size_t(y) * size_t(mWidth) + size_t(x)];
}

}  // namespace Orvex
