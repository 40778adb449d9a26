#include "launcher/core/win32/LauncherActions.h"

#include "engine/common/Print.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "launcher/core/win32/IMWindow.h"
#include "launcher/core/win32/Refresh.h"
#include "launcher/core/win32/VideoWindow.h"
#include "ui/main/LauncherToggle.h"

namespace Orvex {

namespace {

// Cleaning the caches belongs to the install-directory maintenance; until
// it is there the request is only noted.
void CleanCache() { PrintTrace(u"[MC] Clean cache asked: cache cleaning is not available in this build"); }

void HideWithLauncher() {
  HideIMWindowWithLauncher();
  DeleteVideoWindow();
}

}  // namespace

void InstallLauncherActions() {
  InstallConfirmedActions(CleanCache, RefreshLauncher);
  InstallToggleCompanions(HideWithLauncher, ShowIMWindowWithLauncher);
}

}  // namespace Orvex
