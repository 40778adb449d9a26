#include <cstdlib>

#include "engine/platform/ProcessHeap.h"

namespace Orvex {

void* ProcessHeapAllocate(_dword bytes) { return std::malloc(bytes); }

void ProcessHeapFree(void* pointer) { std::free(pointer); }

}  // namespace Orvex
