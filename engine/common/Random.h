#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The engine's pseudo-random numbers, kept in the kernel's seed (which starts
// at 0 and is never reseeded): the next number in 0 ... 32,767.
_dword Random();

// A number between a and b inclusive (the bounds in either order).
_long RandomRange(_long a, _long b);

}  // namespace Orvex
