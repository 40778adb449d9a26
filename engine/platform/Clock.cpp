#include "engine/platform/Clock.h"

namespace Orvex {

_double Clock::ElapsedMilliseconds(_qword a, _qword b) {
  const _qword frequency = Frequency();
  if (frequency == 0) return 0.0;
  // A counter read later than b gives a negative span, not a huge one.
  return static_cast<_double>(static_cast<_large>(b - a)) / static_cast<_double>(frequency) * 1000.0;
}

}  // namespace Orvex
