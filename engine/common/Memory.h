#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// Raw blocks from the process heap. Null for n = 0 or n > 0x7FFFFFFE; on
// exhaustion "[KL] Out of memory" is reported and the result is null.
void* HeapAllocate(_dword bytes);
void HeapFree(void* pointer);

// Shared buffers: a marker and a reference count in front of the caller's
// bytes. Callers hold the address just past the header.
void* SharedAllocate(_dword bytes);
void* SharedAllocate(const void* data, _dword bytes);
void* SharedAddRef(void* pointer);
// True when the buffer was freed (or was null).
_bool SharedRelease(void* pointer);

}  // namespace Orvex
