// TEMPORARY stand-ins for the heap routines and the assertion report, so the
// text library links before the real ones land. Delete on merge.
#include <cstdlib>

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"

namespace Orvex {

void* HeapAllocate(_dword bytes) {
  if (bytes == 0 || bytes > 0x7FFFFFFEu) {
    return _null;
  }
  return std::malloc(bytes);
}

void HeapFree(void* pointer) { std::free(pointer); }

void Assert(const _char*, const _char*, _long) {}

}  // namespace Orvex
