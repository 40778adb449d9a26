/*
 * Keeps one process-wide size limit in an atomic, so threads may set and test it concurrently.
 */
#include "engine/platform/ProcessHeap.h"

#include <atomic>

namespace Orvex {

namespace {
std::atomic<_dword> sRefusedFrom{0};
}

void SetProcessHeapRefusal(_dword bytes) { sRefusedFrom.store(bytes, std::memory_order_relaxed); }

_bool ProcessHeapRefuses(_dword bytes) {
  const _dword from = sRefusedFrom.load(std::memory_order_relaxed);
  // The limit itself is refused: with 4096, a request for 4095 passes.
  return from != 0 && bytes >= from;
}

}  // namespace Orvex
