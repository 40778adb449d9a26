/*
 * Holds the one loop state in a function-local static, built on the first call.
 */
#include "launcher/core/LoopState.h"

namespace Orvex {

LoopState& LoopState::Get() {
  static LoopState sLoopState;
  return sLoopState;
}

}  // namespace Orvex
