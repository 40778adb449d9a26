#pragma once

// Resource bytes as a COM stream, for decoders that read their images
// lazily.

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/StringPtr.h"
#include "engine/platform/win32/ComPtr.h"
#include "ui/controls/GdiPlus.h"

namespace Orvex {

// The bytes copied into a movable memory block that the stream frees; null
// when no block can be had.
ComPtr<IStream> StreamOver(const NamedByteBuffer& bytes);

// The resource `name` of type "ORVEXRES" of module (null: the program) as a
// stream; null when it is missing.
ComPtr<IStream> ResourceStream(_handle module, StringPtr name);

}  // namespace Orvex
