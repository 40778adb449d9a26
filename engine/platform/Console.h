#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// Writes text to the process's standard output in the system's character
// set, then "\n" when asked, and flushes every output stream.
void ConsoleWrite(const _char* text, _bool newline);

}  // namespace Orvex
