#pragma once

#include "engine/common/String.h"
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

// The value (up to 1,024 units) into value; false (and "") when the
// variable is absent or longer.
_bool ReadEnvironment(StringPtr name, String& value);

// The value read as hexadecimal (leading blanks and "0x" allowed, reading
// stops at the first other unit, too large a number gives 0xFFFFFFFF);
// false (and 0) when the variable is absent.
_bool ReadEnvironmentNumber(StringPtr name, _dword& value);

}  // namespace Orvex
