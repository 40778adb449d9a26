#pragma once

// The Windows desktop behind the scripts' delivery and integration methods.

#include "script/launcher/LauncherDesktop.h"

namespace Orvex {

class ScriptDesktop : public LauncherDesktop {
 public:
  static ScriptDesktop& Get();

  _bool CreateDesktopShortcut(StringPtr name, StringPtr workingDirectory) override;
  _bool Browse(StringPtr url) override;
  String HardwareAddress() override;
  _bool UserKeyExists(StringPtr subKey) override;
  void SendLauncherMessage(_dword message, _word first, _dword second) override;
  void AskToCleanCache() override;

  // "<desktop>\<name>.lnk" with the name stripped of directory and
  // extension (ShortcutName), or "" when the desktop folder is unknown or
  // nothing of the name is left.
  static String DesktopShortcutPath(StringPtr name);
  // Whether the running program is one of the browsers that host the
  // launcher ("360se.exe", "iexplore.exe", any case).
  static _bool RunsInsideBrowser(StringPtr exeName);
};

}  // namespace Orvex
