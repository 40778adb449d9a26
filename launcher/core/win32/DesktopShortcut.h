#pragma once

// The launcher's desktop shortcut, for the script method createShortcut,
// the shortcut menu command and the program's copy in the data directory.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// "<desktop>\<name>.lnk" for target, working in workingDirectory (the data
// directory), with target's first icon; an existing link is replaced.
// Nothing unless the script asked for shortcuts. An empty name means
// appName, an empty target the running program. A link that cannot be
// saved is logged; the result says whether it was saved. A link still being
// written ahead is saved first.
_bool CreateShortcut(StringPtr name, StringPtr target, StringPtr workingDirectory);

// The same for the running program, written on a worker thread: the shell
// takes its time, and start-up goes on meanwhile. False when the script did
// not ask for shortcuts; a failure is logged by the worker.
_bool CreateShortcutAhead(StringPtr name, StringPtr workingDirectory);

// Waits until a link written ahead is on disk (or its failure logged).
void FinishShortcutAhead();

}  // namespace Orvex
