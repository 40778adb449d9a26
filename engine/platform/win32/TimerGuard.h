#pragma once

// Protection of the millisecond tick against a patched timer function (a
// "speed" hook that rewrites the function's first instructions): such a
// function is bypassed, and the same count is read from the system's shared
// tick data instead.

#include "engine/common/Types.h"

namespace Orvex {

class TimerGuard {
 public:
  // True when the code starts with a jump, a push-return or a breakpoint,
  // the forms a patch puts at a function's entry.
  static _bool LooksPatched(const void* code);

  // Milliseconds since system start, from the tick count that the system
  // keeps in the memory it shares with every process.
  static _dword SharedTick();
};

}  // namespace Orvex
