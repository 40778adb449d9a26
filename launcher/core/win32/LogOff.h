#pragma once

// Logging the player off: the launcher's page leaves for a log-off address
// (without a new page) and the cycle ends.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Leaves for the first non-empty of the two addresses: logs
// "[MC] Logoff to %ls", switches the location and posts the quit message.
// False, doing nothing, when both are empty.
_bool LogOff(StringPtr preferred, StringPtr fallback);

}  // namespace Orvex
