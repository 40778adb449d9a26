#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The process heap itself (HeapAlloc on Windows, malloc natively): n bytes
// without flags, or null. Freeing null does nothing.
void* ProcessHeapAllocate(_dword bytes);
void ProcessHeapFree(void* pointer);

}  // namespace Orvex
