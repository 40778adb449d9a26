#pragma once

// The LZMA SDK's allocator interface over the engine heap. Include only from
// .cpp files: the SDK's headers bring their own basic types.
#include "LzmaDec.h"

namespace Orvex {

extern ISzAlloc gLzmaAllocator;

}  // namespace Orvex
