#pragma once

#include <atomic>

#include "engine/common/Types.h"

namespace Orvex {

// The progress of a download as one 32-bit float: written by atomic
// exchange from the download's thread, polled by the caller's thread.
// Below 1.0 while a transfer runs; exactly 1.0 once the download succeeded
// and its target buffer is complete, so a caller that sees 1.0 may read it.
// kWebRefused once a download was refused (WebRequest::mRefusal): it ends
// without being tried again.
constexpr _float kWebRefused = -1.0f;

class ProgressCell {
 public:
  explicit ProgressCell(_float value = 0.0f) : mValue(value) {}
  ProgressCell(const ProgressCell&) = delete;
  ProgressCell& operator=(const ProgressCell&) = delete;

  // Stores value and returns the one it replaced.
  _float Exchange(_float value) { return mValue.exchange(value); }
  _float Load() const { return mValue.load(); }
  _bool IsComplete() const { return mValue.load() == 1.0f; }
  _bool IsRefused() const { return mValue.load() == kWebRefused; }

 private:
  static_assert(sizeof(_float) == 4, "the cell is a 32-bit float");
  std::atomic<_float> mValue;
};

}  // namespace Orvex
