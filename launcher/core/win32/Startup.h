#pragma once

#include "engine/common/Types.h"

namespace Orvex {

class LauncherState;

// How start-up ended.
enum class StartupOutcome {
  kRun,              // go on to the stage loop (unless the exit state is set)
  kScriptsAborted,   // a script called abort: exit code 1, no teardown
  kIntegrityFailed,  // the program's own file failed its check: exit code 1, no teardown
};

// The start-up sequence, from the ANSI command line (after the program
// name) to the point where the stage loop takes over.
StartupOutcome RunStartup(LauncherState& state, const _chara* ansiCmdLine);

// Step 1: the command line, converted with the system code page into at
// most 1023 units.
void StoreCommandLine(LauncherState& state, const _chara* ansiCmdLine);

// Step 2: the program's file name with extension, and the current directory
// as the start-up directory.
void StoreProgramName(LauncherState& state);

}  // namespace Orvex
