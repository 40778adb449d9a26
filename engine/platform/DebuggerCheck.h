#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// True while a debugger is attached to the process. Log files are never
// opened then.
_bool IsDebuggerAttached();

}  // namespace Orvex
