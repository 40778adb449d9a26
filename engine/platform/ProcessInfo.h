#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The process's current directory, NUL-terminated in buffer; returns its
// length, or 0 (with "" in buffer) when it cannot be read or does not fit.
_dword CurrentDirectory(_char* buffer, _dword size);

// The full path of the program's own file, as CurrentDirectory.
_dword ProgramPath(_char* buffer, _dword size);

// The process id.
_dword ProcessId();

}  // namespace Orvex
