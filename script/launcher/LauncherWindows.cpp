/*
 * Keeps one process-wide pointer to the launcher's windows, null until an install call sets it.
 */
#include "script/launcher/LauncherWindows.h"

namespace Orvex {

namespace {
LauncherWindows* sInstalled = _null;
}  // namespace

LauncherWindows* InstalledLauncherWindows() { return sInstalled; }
void InstallLauncherWindows(LauncherWindows* windows) { sInstalled = windows; }

}  // namespace Orvex
