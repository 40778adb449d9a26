#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The process heap itself (HeapAlloc on Windows, malloc natively): n bytes
// without flags, or null. Freeing null does nothing.
void* ProcessHeapAllocate(_dword bytes);
void ProcessHeapFree(void* pointer);

// For tests: from now on every request of at least `bytes` fails as it
// would on an exhausted heap (0, the default: none). A 64-bit process has
// room for any block the engine asks for; this is how its tests meet the
// exhaustion paths.
void SetProcessHeapRefusal(_dword bytes);
_bool ProcessHeapRefuses(_dword bytes);

}  // namespace Orvex
