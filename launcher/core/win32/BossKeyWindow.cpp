#include "launcher/core/win32/BossKeyWindow.h"

#include "launcher/core/BossKeySettings.h"
#include "launcher/core/LauncherState.h"
#include "ui/frame/FrameControls.h"
#include "ui/main/LauncherToggle.h"
#include "ui/main/MainWindow.h"

namespace Orvex {

namespace {

const _dword kCtrlAlone = 0x200;

}  // namespace

void OpenBossKeySettings(FrameWindow& window) {
  const LauncherState& state = LauncherState::Get();
  SetTicked(window, state.mBossKeyEnabled);
  SetHotkey(window, state.mBossKey != 0 ? _dword(state.mBossKey) : kCtrlAlone);
}

BossKeyStore StoreBossKeySettings(FrameWindow& window) {
  const _dword key = GetHotkey(window, 0);
  const _bool enabled = IsTicked(window, 0);
  const _bool hasModifier = BossKeyHasModifier(key);
  if (enabled && !hasModifier) return BossKeyStore::kRefused;
  LauncherState& state = LauncherState::Get();
  state.mBossKey = hasModifier ? _long(key) : 0;
  state.mBossKeyEnabled = enabled;
  RegisterBossKey(MainWindow::Get().Handle(), enabled ? _dword(state.mBossKey) : 0);
  SaveBossKeySettings(state);
  ::ShowWindow(window.Handle(), SW_HIDE);
  return BossKeyStore::kStored;
}

}  // namespace Orvex
