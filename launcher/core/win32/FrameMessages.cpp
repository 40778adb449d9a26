#include "launcher/core/win32/FrameMessages.h"

#include "engine/common/Print.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/win32/Process.h"
#include "launcher/core/LauncherMessages.h"
#include "launcher/core/DataDirectory.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LoopState.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "launcher/core/win32/HallLaunch.h"
#include "launcher/core/win32/ProgramTrust.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/MainWindow.h"
#include "launcher/core/FrameIds.h"

namespace Orvex {

namespace {

// A range test, so the three ids must stay consecutive: 4, 5 and 6 pass, 3 and 7 do not.
_bool IsClosingDialog(_long id) { return id >= kPluginFrame && id <= kCopyFrame; }

void Hide(_long id) {
  FrameWindow* frame = FrameWindow::Find(id);
  if (frame != nullptr && frame->Handle() != nullptr) ::ShowWindow(frame->Handle(), SW_HIDE);
}

// The downloaded installer in the data directory, or the launcher itself
// registering its plug-ins; both elevated, both by full path. The installer
// is started only when the trust settings accept it.
_bool StartPluginSetup() {
  const LauncherState& state = LauncherState::Get();
  if (!state.mPluginSetupURL.IsEmpty()) {
    const String installer = PluginInstallerPath();
    if (!FileExists(installer)) {
      PrintTraceAndError(u"[MC] Plugin installer not downloaded: %ls", installer.Str());
      return _false;
    }
    // Held from the check until the elevated process exists.
    const std::unique_ptr<AuthenticodeFile> held = AcceptDownloadedProgram(installer, u"plugin installer");
    if (held == nullptr) return _false;
    return Process::RunElevated(installer, u"-s");
  }
  return Process::RunElevated(ProgramPath(), u"/regserver");
}

void OnClose(FrameWindow& frame) {
  const _long id = frame.Id();
  if (IsClosingDialog(id)) {
    ::PostQuitMessage(0);
    LoopState::Get().mExitState = _EXIT_ENDED;
  } else if (id == 0) {
    // A false answer can mean that the question is still open in the confirmation window; the quit
    // then comes later, through _WM_CONFIRM and RunPendingConfirmation.
    if (ConfirmExit(frame.Handle(), u"")) ::PostQuitMessage(0);
  } else {
    ::ShowWindow(frame.Handle(), SW_HIDE);
  }
}

void OnSetupPlugin() {
  Hide(kPluginFrame);
  FrameWindow* progress = FrameWindow::Find(kPluginProgressFrame);
  // The setup is started before the progress frame is tested. The pump goes on only when the start
  // succeeded and there is a progress window to show; otherwise the quit message below ends it.
  if (StartPluginSetup() && progress != nullptr && progress->Handle() != nullptr) {
    ::ShowWindow(progress->Handle(), SW_SHOW);
    return;
  }
  ::PostQuitMessage(0);
}

// The main window never shows beside the launcher window's stage.
void KeepMainWindowAway(const WindowMessage& message) {
  HWND main = MainWindow::Get().Handle();
  FrameWindow* launcher = FrameWindow::Find(0);
  // mFrameShown limits the rule to the frame stage: ShowLauncherWindow sets it, and RunGameStage
  // clears it before it shows the main window, which would otherwise be hidden again by the next
  // frame message.
  if (!LoopState::Get().mFrameShown || main == nullptr || launcher == nullptr) return;
  if (!::IsWindowVisible(main) || !::IsWindowVisible(launcher->Handle())) return;
  PrintTrace(u"[MC] !!!!!!Mainwindow 0x%x shown when frame 0x%x shown, hide main msg 0x%x(0x%x,0x%x)",
             _dword(reinterpret_cast<_qword>(main)), _dword(reinterpret_cast<_qword>(launcher->Handle())),
             message.mMessage, _dword(message.mFirst), _dword(message.mSecond));
  ::ShowWindow(main, SW_HIDE);
}

}  // namespace

_bool OnFrameMessage(const WindowMessage& message, FrameWindow& frame) {
  LaunchCompletedHall();
  switch (message.mMessage) {
    case WM_CLOSE:
      OnClose(frame);
      return _true;
    case _WM_CONFIRM:
      // The frame named by the message (the confirmation window), else this one.
      RunPendingConfirmation(message.mFirst < _FRAME_COUNT ? _long(message.mFirst) : frame.Id());
      // Not reported as consumed, so the frame's own processing sees the answer too.
      break;
    case _WM_SETUP_PLUGIN:
      OnSetupPlugin();
      return _true;
    default:
      break;
  }
  KeepMainWindowAway(message);
  return _false;
}

}  // namespace Orvex
