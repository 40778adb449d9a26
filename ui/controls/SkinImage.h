#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/common/StringPtr.h"
#include "ui/controls/GdiPlus.h"
#include "ui/controls/SkinImageOrder.h"

namespace Orvex {

// An image decoded and owned by one holder.
using DecodedImage = std::unique_ptr<Gdiplus::Bitmap>;

// A skin image: the program resource `name` of type "ORVEXRES" decoded by
// GDI+ (PNG with alpha in practice) into a 32-bit premultiplied image of its
// own; null when the name is empty, the resource is missing or does not
// decode. GDI+ must be started whenever it decodes.
//
// A name the skin preload knows stays pending until the image is first
// drawn or measured: by then the preload's worker has mostly decoded it, and
// a window that never shows never waits for its pictures.
class SkinImage {
 public:
  SkinImage() = default;
  SkinImage(std::nullptr_t) {}
  SkinImage(DecodedImage image) : mImage(std::move(image)) {}
  SkinImage(SkinImage&& other) noexcept;
  SkinImage& operator=(SkinImage&& other) noexcept;

  // A pending image of the resource `name`.
  static SkinImage Pending(StringPtr name);

  // The image, decoded now when it was pending; null for none.
  Gdiplus::Bitmap* get() const;
  Gdiplus::Bitmap* operator->() const { return get(); }
  Gdiplus::Bitmap& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const SkinImage& image, std::nullptr_t) { return !image; }
  friend bool operator!=(const SkinImage& image, std::nullptr_t) { return static_cast<bool>(image); }

  // Whether there is an image, without decoding a pending one: the preload
  // knows a pending name as a resource that holds PNG data.
  _bool Present() const { return !mPending.empty() || mImage != nullptr; }
  _bool IsPending() const { return !mPending.empty(); }

  // No image any more (a pending one is dropped undecoded).
  void reset() {
    mImage.reset();
    mPending.clear();
  }

 private:
  mutable DecodedImage mImage;
  mutable std::u16string mPending;
};

// The skin image of the resource `name`: pending while the preload runs and
// knows it, decoded here otherwise. The preload decodes the images of the
// window that shows first, then those of windows that may show at start-up,
// in the order they were named; those of a window that shows later wait for
// their turn.
SkinImage LoadSkinImage(StringPtr name, SkinImageTurn turn = SkinImageTurn::kSoon);
SkinImage LoadLaterSkinImage(StringPtr name);

// Width and height of an image; 0 for none.
inline _long ImageWidth(const SkinImage& image) { return image ? _long(image->GetWidth()) : 0; }
inline _long ImageHeight(const SkinImage& image) { return image ? _long(image->GetHeight()) : 0; }

}  // namespace Orvex
