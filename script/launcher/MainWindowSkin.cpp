/*
 * Answers the installed windows' settings, or one shared static record while none are installed.
 */
#include "script/launcher/MainWindowSkin.h"

#include "script/launcher/LauncherWindows.h"

namespace Orvex {

MainWindowSkin& MainSkin() {
  if (InstalledLauncherWindows() != _null) return InstalledLauncherWindows()->Skin();
  static MainWindowSkin sSkin;
  return sSkin;
}

}  // namespace Orvex
