/*
 * Serves the process heap with malloc and free; a refused or failed request gives null.
 */
#include <cstdlib>

#include "engine/platform/ProcessHeap.h"

namespace Orvex {

void* ProcessHeapAllocate(_dword bytes) {
  if (ProcessHeapRefuses(bytes)) return _null;
  return std::malloc(bytes);
}

void ProcessHeapFree(void* pointer) { std::free(pointer); }

}  // namespace Orvex
