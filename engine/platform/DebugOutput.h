#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The process-wide debugger-output channel, where log lines go while no log
// sink is installed: OutputDebugString on Windows, standard error natively.
// Never allocates.
void DebugOutput(const _char* text);

// Diverts the channel to a function of the caller's (null restores the
// system channel); returns the hook it replaces.
using DebugOutputHook = void (*)(const _char* text);
DebugOutputHook SetDebugOutputHook(DebugOutputHook hook);

// The system channel itself, per platform.
void SystemDebugOutput(const _char* text);

}  // namespace Orvex
