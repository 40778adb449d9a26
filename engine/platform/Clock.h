#pragma once

// The engine's clocks: a millisecond tick and a high-resolution counter.

#include "engine/common/Types.h"

namespace Orvex {

class Clock {
 public:
  // Milliseconds since the system started; wraps at 2^32.
  static _dword Tick();

  // The high-resolution counter and its ticks per second (0 when the system
  // has no such counter).
  static _qword Counter();
  static _qword Frequency();

  // (b − a) / frequency × 1,000; 0 when the frequency is not available.
  static _double ElapsedMilliseconds(_qword a, _qword b);
};

}  // namespace Orvex
