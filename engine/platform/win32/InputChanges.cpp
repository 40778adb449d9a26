/*
 * Counts activation and focus messages in one process-wide counter. Each InputAnswerAge compares
 * that count with the one it saw last to decide whether a kept answer has expired.
 */
#include "engine/platform/win32/InputChanges.h"

#include <atomic>

namespace Orvex {

namespace {

std::atomic<_dword> gChanges{0};

}  // namespace

void InputChanges::Note(UINT message) {
  switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      gChanges.fetch_add(1, std::memory_order_relaxed);
      return;
    default:
      return;
  }
}

_dword InputChanges::Count() { return gChanges.load(std::memory_order_relaxed); }

_bool InputAnswerAge::Stale(_dword now) {
  const _dword changes = InputChanges::Count();
  if (mKnown && changes == mSeenChanges && now - mAskedAt < mRefresh) return _false;
  mKnown = _true;
  // Stored before the caller asks, so a change noted during the question makes the next call stale
  // again.
  mSeenChanges = changes;
  mAskedAt = now;
  return _true;
}

}  // namespace Orvex
