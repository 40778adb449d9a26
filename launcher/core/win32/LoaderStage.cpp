// The loader stage: the script named its own loader, so the game stage
// follows at once in the main window.

#include <windows.h>

#include "launcher/core/GameHost.h"
#include "launcher/core/win32/MainWindowSetup.h"
#include "launcher/core/win32/Stages.h"
#include "ui/main/HeldWindows.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

_bool RunLoaderStage() {
  if (!EnsureMainWindow()) return _false;
  ShowTopWindow(MainWindow::Get().Handle(), SW_SHOW);
  if (GameHost* host = InstalledGameHost()) host->PrepareLoaderStage();
  return _false;
}

}  // namespace Orvex
