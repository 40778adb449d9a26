#include "launcher/core/win32/LauncherActions.h"

#include "engine/platform/UserFolders.h"
#include "launcher/core/DataDirectory.h"
#include "launcher/core/LauncherState.h"
#include "launcher/delivery/GameCache.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "launcher/core/win32/IMWindow.h"
#include "launcher/core/win32/Refresh.h"
#include "launcher/core/win32/VideoWindow.h"
#include "ui/main/LauncherToggle.h"

namespace Orvex {

namespace {

// The player agreed to clean the game cache; a script's own loader stays.
void CleanCache() {
  const LauncherState& state = LauncherState::Get();
  CleanGameCache(GameInstallDirectory(state.mUseCurrentPath, state.mAppName, UserProfileFolder(),
                                      state.mStartupDirectory),
                 state.mAppName, !state.mLoaderPath.IsEmpty());
}

// The two windows differ: the IM window is only hidden and can come back with the launcher, while
// the video window is deleted and must be opened anew.
void HideWithLauncher() {
  HideIMWindowWithLauncher();
  DeleteVideoWindow();
}

void ShowWithLauncher() {
  ShowIMWindowWithLauncher();
  ShowVideoWindowWithLauncher();
}

}  // namespace

void InstallLauncherActions() {
  InstallConfirmedActions(CleanCache, RefreshLauncher);
  InstallToggleCompanions(HideWithLauncher, ShowWithLauncher);
}

}  // namespace Orvex
