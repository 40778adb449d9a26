#include "engine/common/Memory.h"

#include <cstring>

#include "engine/common/Assert.h"
#include "engine/common/Print.h"
#include "engine/platform/ProcessHeap.h"

namespace Orvex {

namespace {

const _dword kMaxBlock = 0x7FFFFFFE;
const _dword kSharedMarker = 0x4642544E;
// The header in front of a shared buffer's bytes: marker, reference count.
const _dword kHeaderWords = 2;
const _dword kHeaderBytes = kHeaderWords * sizeof(_dword);

_dword* HeaderOf(void* pointer) { return static_cast<_dword*>(pointer) - kHeaderWords; }

// Reports a header that is not a live shared buffer's; such a block is
// neither counted nor freed.
_bool CheckHeader(const _dword* realbuffer) {
  if (!OV_ASSERT_TEXT(realbuffer[0] == kSharedMarker, u"( (_dword*) realbuffer )[0] == 0x4642544E")) {
    return _false;
  }
  return OV_ASSERT_TEXT(realbuffer[1] >= 1, u"( (_dword*) realbuffer )[1] >= 1");
}

// The heap request itself; exhaustion is reported in both logs (once when
// they are the same) and through the assertion channel.
void* AllocateOrReport(_dword bytes) {
  void* pointer = ProcessHeapAllocate(bytes);
  if (pointer == _null) {
    PrintTraceAndError(u"[KL] Out of memory");
    OV_ASSERT(pointer != _null);
  }
  return pointer;
}

}  // namespace

void* HeapAllocate(_dword bytes) {
  if (bytes == 0 || bytes > kMaxBlock) return _null;
  return AllocateOrReport(bytes);
}

void HeapFree(void* pointer) { ProcessHeapFree(pointer); }

void* SharedAllocate(_dword bytes) {
  if (bytes == 0 || bytes > kMaxBlock) return _null;
  auto* realbuffer = static_cast<_dword*>(AllocateOrReport(bytes + kHeaderBytes));
  if (realbuffer == _null) return _null;
  realbuffer[0] = kSharedMarker;
  realbuffer[1] = 1;
  return realbuffer + kHeaderWords;
}

void* SharedAllocate(const void* data, _dword bytes) {
  void* pointer = SharedAllocate(bytes);
  if (pointer != _null && data != _null) std::memcpy(pointer, data, bytes);
  return pointer;
}

void* SharedAddRef(void* pointer) {
  if (pointer == _null) return _null;
  _dword* realbuffer = HeaderOf(pointer);
  if (!CheckHeader(realbuffer)) return _null;
  ++realbuffer[1];
  return pointer;
}

_bool SharedRelease(void* pointer) {
  if (pointer == _null) return _true;
  _dword* realbuffer = HeaderOf(pointer);
  if (!CheckHeader(realbuffer)) return _false;
  if (--realbuffer[1] != 0) return _false;
  // The marker goes first, so a stale second release is reported, not freed.
  realbuffer[0] = 0;
  HeapFree(realbuffer);
  return _true;
}

}  // namespace Orvex
