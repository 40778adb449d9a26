#pragma once

namespace Orvex {

// The launcher's entry: runs start-up, the stage loop and teardown and
// returns the process exit code (0 after a normal run, 1 when the scripts
// aborted or the integrity check failed). `ansiCmdLine` is the command line
// after the program name, in the system ANSI code page.
int LauncherMain(void* instance, const char* ansiCmdLine, int show);

}  // namespace Orvex
