#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Environment variables of the process; the processes it starts inherit them.
_bool SetEnvironmentText(StringPtr name, StringPtr value);

// Stores the number as 8 lower-case hexadecimal digits ("%.8x").
_bool SetEnvironmentNumber(StringPtr name, _dword value);

// Copies the value (NUL-terminated) into buffer; false when the variable is
// absent or the value does not fit.
_bool ReadEnvironmentText(StringPtr name, _char* buffer, _dword size);

}  // namespace Orvex
