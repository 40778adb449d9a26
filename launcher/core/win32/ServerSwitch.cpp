#include "launcher/core/win32/ServerSwitch.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/platform/win32/WideText.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/LocationSwitch.h"
#include "launcher/core/ServerList.h"
#include "launcher/core/win32/ConfirmationWindow.h"
#include "launcher/core/win32/ModalBox.h"
#include "ui/frame/FrameControls.h"
#include "ui/frame/FrameWindow.h"
#include "ui/main/MainWindow.h"
#include "launcher/core/FrameIds.h"
#include "launcher/core/win32/ExistingFrame.h"

namespace Orvex {

namespace {

// The same-server question: the confirmation window answers later (its
// refresh action); a yes/no box answers now.
_bool AskSameServer() {
  const LauncherState& state = LauncherState::Get();
  if (ExistingFrame(kConfirmFrame) != nullptr) {
    ShowConfirmation(kConfirmFrame, 0, 0, _true, u"", state.mSameServerPrompt, _CONFIRM_REFRESH);
    return _false;
  }
  return ShowModalBox(MainWindow::Get().Handle(), state.mSameServerPrompt, state.mTitle, MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}

void SwitchToServer(_long frameId, _dword index) {
  ServerList& servers = ServerList::Get();
  // Copies: the list may be refilled while the page restarts.
  const String name(servers.Name(index));
  const String url(servers.URL(index));
  SwitchLocation(url, _true);
  servers.mCurrentName = name;
  if (FrameWindow* frame = ExistingFrame(frameId)) {
    SetLabelText(*frame, 0, name);
    frame->Repaint();
  }
  ::PostQuitMessage(0);
}

}  // namespace

void ChangeServer(_long frameId, _long comboId) {
  FrameWindow* frame = ExistingFrame(frameId);
  ComboBoxControl* combo = frame != nullptr ? FindComboBox(*frame, comboId) : nullptr;
  if (combo == nullptr) return;
  const _long selected = combo->Selected();
  ServerList& servers = ServerList::Get();
  if (selected < 0 || _dword(selected) >= servers.Count()) return;
  const _dword index = _dword(selected);
  PrintTrace(u"[MC] Change server to %ls", servers.Name(index).Str());
  if (String::Compare(servers.Name(index), servers.mCurrentName) == 0 && !AskSameServer()) return;
  SwitchToServer(frameId, index);
}

}  // namespace Orvex
