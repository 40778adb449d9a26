#pragma once

// The launcher's actions behind the confirmation window's answers (clean
// cache, refresh) and the IM and video windows' part in hiding and showing
// the launcher. Installed once at start-up.

namespace Orvex {

void InstallLauncherActions();

}  // namespace Orvex
