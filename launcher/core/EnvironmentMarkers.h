#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// Marks the process environment, and so that of every process it starts:
// "[MICRO-CLIENT]" = "00000001" and "[TAVRINE]" = "00000000".
_bool SetEnvironmentMarkers();

}  // namespace Orvex
