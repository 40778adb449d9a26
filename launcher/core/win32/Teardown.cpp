#include "launcher/core/win32/Teardown.h"

#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/IMWindow.h"
#include "launcher/core/win32/MainWindowSetup.h"
#include "launcher/core/win32/VideoWindow.h"
#include "launcher/core/StartupScripts.h"
#include "launcher/delivery/HallSlot.h"
#include "launcher/desktop/win32/BrowserPlugins.h"
#include "engine/platform/win32/MessageLoop.h"
#include "ui/controls/SkinImagePreload.h"
#include "ui/frame/FrameWindow.h"
#include "ui/web/win32/PageList.h"
#include "ui/web/win32/WebPage.h"
#include "launcher/core/FrameIds.h"
#include "launcher/core/win32/ExistingFrame.h"

namespace Orvex {

namespace {

// The plug-in prompt when the player closed the launcher while a plug-in is
// still unregistered; its buttons end the pump (install, close).
void OfferPluginSetup() {
  if (LoopState::Get().mExitState != _EXIT_USER_CLOSED) return;
  FrameWindow* prompt = ExistingFrame(kPluginFrame);
  if (prompt == nullptr || (OcxRegistered() && NpapiRegistered())) return;
  ::ShowWindow(prompt->Handle(), SW_SHOW);
  FrameWindow* launcher = ExistingFrame(0);
  if (launcher != nullptr) MessageLoop::Run(launcher->Handle(), nullptr, _false);
}

}  // namespace

void RunTeardown(LauncherState& state) {
  // 1. Main window, when it exists: remove its tray icon (id 0), unregister
  //    hot key 0, call its destruction hook, destroy it.
  DestroyMainWindow();

  // 2. The game page is one of the pages: forget it, then destroy every
  //    page.
  LoopState::Get().mGamePage = _null;
  DestroyAllPages();

  // 3. A plug-in still unregistered, exit state 1 and frame window 4
  //    present: show frame window 4 and, when frame window 0 exists, pump
  //    messages (no idle handler, watching frame window 0) until quit; when
  //    frame window 0 is missing, this pump and step 4 are skipped.
  OfferPluginSetup();

  // 4. Destroy frame window 0 (destruction hook, then the window), and
  //    the other frame windows with it.
  FrameWindow::DestroyAll();
  // The windows are gone: so are the pictures decoded ahead for them.
  StopSkinImagePreload();

  // 5. Delete the IM window and the video window objects.
  DeleteIMWindow();
  DeleteVideoWindow();

  // A hall download still running stops now, while everything it might
  // touch still stands, not in a static destructor after the entry returns.
  HallSlot::Get().Cancel();

  // 6. Destroy the script manager, then uninitialise COM.
  DestroyScriptHost();
  WebPage::EndOle();
}

}  // namespace Orvex
