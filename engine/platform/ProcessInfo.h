#pragma once

#include "engine/common/String.h"
#include "engine/common/Types.h"

namespace Orvex {

// The process's current directory, NUL-terminated in buffer; returns its
// length, or 0 (with "" in buffer) when it cannot be read or does not fit.
_dword CurrentDirectory(_char* buffer, _dword size);

// The full path of the program's own file, as CurrentDirectory.
_dword ProgramPath(_char* buffer, _dword size);

// The same two as values: up to 1,024 units, "" when they cannot be read.
String CurrentDirectory();
String ProgramPath();

// The process id.
_dword ProcessId();

}  // namespace Orvex
