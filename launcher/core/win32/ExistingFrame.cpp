#include "launcher/core/win32/ExistingFrame.h"

#include "ui/frame/FrameWindow.h"

namespace Orvex {

FrameWindow* ExistingFrame(_long id) {
  FrameWindow* frame = FrameWindow::Find(id);
  return frame != nullptr && frame->Handle() != nullptr ? frame : nullptr;
}

}  // namespace Orvex
