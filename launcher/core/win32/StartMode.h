#pragma once

// Start-up's start mode (normal start with the self-upgrade check, copy
// mode, delete mode) and the program's copy in the data directory, on the
// Windows desktop: the copy window shows the progress.

namespace Orvex {

class LauncherState;

// Reports this process as started to a waiting starter, then runs the
// start mode; a started successor sets the exit state to 2.
void RunStartMode(const LauncherState& state);

// The first stage is reached: the old build's backup beside the program,
// kept since an upgrade, goes.
void ConfirmProgramUpgrade();

// The program copied into the data directory under fileName, with the
// desktop shortcut.
void InstallProgramCopy(const LauncherState& state);

}  // namespace Orvex
