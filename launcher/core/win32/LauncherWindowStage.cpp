/*
 * Shows frame 0 and pumps its messages until the loop ends, then answers true; a frame that is
 * missing, has no window or has no background makes it answer false at once.
 */
#include "launcher/core/LauncherWindowStage.h"

#include "engine/platform/win32/MessageLoop.h"
#include "launcher/core/LauncherState.h"
#include "ui/frame/FrameWindow.h"

namespace Orvex {

namespace {

_bool IdleWhileShown(_dword) { return _true; }

}  // namespace

_bool RunLauncherWindowStage() {
  FrameWindow* frame = FrameWindow::Find(0);
  if (frame == nullptr || frame->Handle() == nullptr || !frame->HasBackground()) return _false;
  ::ShowWindow(frame->Handle(), SW_SHOW);
  frame->Repaint();
  ::SetForegroundWindow(frame->Handle());
  MessageLoop::Run(frame->Handle(), IdleWhileShown, _true);
  return _true;
}

}  // namespace Orvex
