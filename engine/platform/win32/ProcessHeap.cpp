/*
 * Allocates and frees on the process's default heap; refused sizes and failed allocations both
 * give null, and new memory is not zeroed.
 */
#include <windows.h>

#include "engine/platform/ProcessHeap.h"

namespace Orvex {

void* ProcessHeapAllocate(_dword bytes) {
  if (ProcessHeapRefuses(bytes)) return _null;
  return ::HeapAlloc(::GetProcessHeap(), 0, bytes);
}

void ProcessHeapFree(void* pointer) {
  if (pointer != _null) ::HeapFree(::GetProcessHeap(), 0, pointer);
}

}  // namespace Orvex
