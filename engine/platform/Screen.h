#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// Size of the primary screen in pixels (0 where there is no screen).
_long ScreenWidth();
_long ScreenHeight();

}  // namespace Orvex
