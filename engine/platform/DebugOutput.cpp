/*
 * Routes debug text to one process-wide hook held in an atomic, or to the system channel while
 * that hook is null.
 */
#include "engine/platform/DebugOutput.h"

#include <atomic>

namespace Orvex {

namespace {
std::atomic<DebugOutputHook> sHook{_null};
}  // namespace

void DebugOutput(const _char* text) {
  // Loaded once, so a concurrent swap cannot make it null between the test and the call.
  DebugOutputHook hook = sHook.load(std::memory_order_acquire);
  if (hook != _null) {
    hook(text);
  } else {
    SystemDebugOutput(text);
  }
}

DebugOutputHook SetDebugOutputHook(DebugOutputHook hook) {
  return sHook.exchange(hook, std::memory_order_acq_rel);
}

}  // namespace Orvex
