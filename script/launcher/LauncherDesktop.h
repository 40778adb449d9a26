#pragma once

// What the delivery and integration methods of `_launcher` ask of the
// desktop: shortcuts, the browser, the network adapter, the registry and
// the launcher's own windows. The Windows program installs its desktop at
// start-up; without one the methods store their settings and act on
// nothing outside the launcher state.

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class LauncherDesktop {
 public:
  virtual ~LauncherDesktop() = default;

  // "<desktop>\<name>.lnk", the name without directory and extension,
  // pointing at the running program, working in
  // directory; an existing shortcut is replaced. Nothing until the script
  // asked for shortcuts (createShortcut); false then. The link may still be
  // being written when the call returns.
  virtual _bool CreateDesktopShortcut(StringPtr name, StringPtr workingDirectory) = 0;
  // Shows an address in the system's browser (or, run from inside a
  // browser, in a new copy of the running program).
  virtual _bool Browse(StringPtr url) = 0;
  // The primary network adapter's hardware address, "" when none.
  virtual String HardwareAddress() = 0;
  // Whether HKEY_CURRENT_USER\subKey opens for reading.
  virtual _bool UserKeyExists(StringPtr subKey) = 0;
  // Sends a launcher message, synchronously, to the main window when it is
  // visible, otherwise to frame window 0.
  virtual void SendLauncherMessage(_dword message, _word first, _dword second) = 0;
  // Asks the player whether to clean the game cache, and cleans it on yes.
  virtual void AskToCleanCache() = 0;
};

// The installed desktop, or null.
LauncherDesktop* InstalledLauncherDesktop();
void InstallLauncherDesktop(LauncherDesktop* desktop);

}  // namespace Orvex
