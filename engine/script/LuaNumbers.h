#pragma once

#include <cmath>
#include <cstdint>

#include "engine/common/Types.h"

namespace Orvex {

// A script number truncated toward zero to 64 bits, as the processor's
// conversion does it: NaN and values beyond the range give the lowest value
// (NaN gives 0 here, so that a bad number reads as nothing).
inline _large TruncateNumber(_double number) {
  if (std::isnan(number)) return 0;
  if (number >= 9223372036854775808.0 || number < -9223372036854775808.0) return INT64_MIN;
  return _large(number);
}

}  // namespace Orvex
