#include "launcher/core/win32/FrameButtonClicks.h"

#include <windows.h>

#include "launcher/core/LoopState.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "script/launcher/OrvexLauncherButton.h"
#include "ui/frame/FrameWindow.h"

namespace Orvex {

void OnFrameButtonClick(_long kind, OrvexLauncherButton* owner, FrameWindow& frame) {
  if (kind == FrameButton::kUser) {
    if (owner != nullptr) owner->Click();
    return;
  }
  if (kind == FrameButton::kMinimise) {
    ::ShowWindow(frame.Handle(), SW_MINIMIZE);
    return;
  }
  if (kind != FrameButton::kClose) return;
  const _long id = frame.Id();
  if (id >= 4 && id <= 6) {
    ::PostQuitMessage(0);
    LoopState::Get().mExitState = _EXIT_ENDED;
  } else if (id == 0) {
    if (ConfirmExit(frame.Handle(), u"")) ::SendMessageW(frame.Handle(), WM_CLOSE, 0, 0);
  } else {
    ::ShowWindow(frame.Handle(), SW_HIDE);
  }
}

}  // namespace Orvex
