#pragma once

// A program start that waits for the started program to say that it runs:
// the starter waits on the new process and on an event named after its
// process id, which the started launcher sets once it reaches its start
// mode (scripts run, program file checked, data directory and logging set
// up).

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Starts the whole command line (no inherited handles, a Unicode
// environment, no busy-cursor feedback) and waits up to waitMilliseconds.
// True when the program reported in; false when it could not be created,
// ended before reporting, or had not reported when the wait was over (it is
// then ended).
_bool StartConfirmed(StringPtr commandLine, _dword waitMilliseconds);

// Sets this process's event, when a starter waits for it.
void ReportStarted();

}  // namespace Orvex
