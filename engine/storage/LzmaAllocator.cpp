#include "engine/storage/LzmaAllocator.h"

#include "engine/common/Memory.h"

namespace Orvex {

namespace {

void* LzmaAlloc(void*, size_t size) {
  // The engine heap refuses blocks above 0x7FFFFFFE bytes; never truncate.
  if (size > 0x7FFFFFFEu) {
    return _null;
  }
  return HeapAllocate(static_cast<_dword>(size));
}

void LzmaFree(void*, void* address) { HeapFree(address); }

}  // namespace

ISzAlloc gLzmaAllocator = {LzmaAlloc, LzmaFree};

}  // namespace Orvex
