#pragma once

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The process's current directory, which relative file names resolve in.

// Makes an existing directory current.
_bool ChangeDirectory(StringPtr path);

// Returns the current directory, then creates path (with its parents) and
// makes it current; when that fails the current directory stays.
String EnterDirectory(StringPtr path);

// The full form of a directory: path is created, entered, read back and left
// again (the current directory is restored); an empty path gives the current
// directory. Lower case (ASCII), without trailing separators; "" when the
// directory cannot be created or entered.
String AbsoluteDirectory(StringPtr path);

}  // namespace Orvex
