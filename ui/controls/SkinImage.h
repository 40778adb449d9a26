#pragma once

#include "engine/common/StringPtr.h"
#include "ui/controls/GdiPlus.h"

namespace Orvex {

// The program resource `name` of type "ORVEXRES" decoded by GDI+ (PNG with
// alpha in practice) into a 32-bit premultiplied image of its own; null when
// the name is empty, the resource is missing or does not decode. GDI+ must
// be started.
SkinImage LoadSkinImage(StringPtr name);

// Width and height of an image; 0 for none.
inline _long ImageWidth(const SkinImage& image) { return image ? _long(image->GetWidth()) : 0; }
inline _long ImageHeight(const SkinImage& image) { return image ? _long(image->GetHeight()) : 0; }

}  // namespace Orvex
