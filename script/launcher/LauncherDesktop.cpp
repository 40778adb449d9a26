#include "script/launcher/LauncherDesktop.h"

namespace Orvex {

namespace {
LauncherDesktop* sInstalled = _null;
}  // namespace

LauncherDesktop* InstalledLauncherDesktop() { return sInstalled; }
void InstallLauncherDesktop(LauncherDesktop* desktop) { sInstalled = desktop; }

}  // namespace Orvex
