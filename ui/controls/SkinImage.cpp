/*
 * Turns resource names into bitmaps, at once or on first use. LoadSkinImage returns a pending
 * image when the preload knows the name, and get() later takes the preloaded bitmap or falls back
 * to DecodeSkinImage.
 */
#include "ui/controls/SkinImage.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/ProgramResource.h"
#include "engine/platform/win32/ComPtr.h"
#include "ui/controls/ResourceStream.h"
#include "ui/controls/SkinImagePreload.h"

namespace Orvex {

SkinImage::SkinImage(SkinImage&& other) noexcept
    : mImage(std::move(other.mImage)), mPending(std::move(other.mPending)) {
  // A moved-from string may keep its text, which would leave the source still pending.
  other.mPending.clear();
}

SkinImage& SkinImage::operator=(SkinImage&& other) noexcept {
  // Without this test, a self-move would end by clearing its own pending name.
  if (this != &other) {
    mImage = std::move(other.mImage);
    mPending = std::move(other.mPending);
    other.mPending.clear();
  }
  return *this;
}

SkinImage SkinImage::Pending(StringPtr name) {
  SkinImage image;
  image.mPending = name.Str();
  return image;
}

Gdiplus::Bitmap* SkinImage::get() const {
  if (!mPending.empty()) {
    const std::u16string name = std::move(mPending);
    // The name goes before decoding, so a failure leaves a null image and is not tried again.
    // Although const, get() changes members without a lock.
    mPending.clear();
    DecodedImage image;
    // False here means, for example, that the preload was stopped after the name was left pending.
    if (!TakePreloadedSkinImage(name.c_str(), image)) image = DecodeSkinImage(name.c_str());
    mImage = std::move(image);
  }
  return mImage.get();
}

SkinImage LoadSkinImage(StringPtr name, SkinImageTurn turn) {
  if (WantPreloadedSkinImage(name, turn)) return SkinImage::Pending(name);
  return SkinImage(DecodeSkinImage(name));
}

SkinImage LoadLaterSkinImage(StringPtr name) { return LoadSkinImage(name, SkinImageTurn::kLater); }

DecodedImage DecodeSkinImage(StringPtr name) {
  NamedByteBuffer bytes;
  if (!LoadProgramResource(_null, name, bytes)) return nullptr;
  ComPtr<IStream> stream = StreamOver(bytes);
  if (!stream) return nullptr;
  // The decoder reads its stream lazily: the pixels are copied into an
  // image that needs no stream (and draws fastest premultiplied).
  Gdiplus::Bitmap decoded(stream.Get());
  if (decoded.GetLastStatus() != Gdiplus::Ok || decoded.GetWidth() == 0 || decoded.GetHeight() == 0) return nullptr;
  const INT width = INT(decoded.GetWidth());
  const INT height = INT(decoded.GetHeight());
  DecodedImage image(new Gdiplus::Bitmap(width, height, PixelFormat32bppPARGB));
  if (image->GetLastStatus() != Gdiplus::Ok) return nullptr;
  Gdiplus::Graphics graphics(image.get());
  // Source copy stores the pixels with their alpha as they are instead of blending them onto the
  // new bitmap.
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  if (graphics.DrawImage(&decoded, 0, 0, width, height) != Gdiplus::Ok) return nullptr;
  return image;
}

}  // namespace Orvex
