/*
 * Keeps one process-wide function pointer and forwards address switches to it. Until one is
 * installed, a switch only logs and clears the wait start.
 */
#include "launcher/core/LocationSwitch.h"

#include "engine/common/Print.h"
#include "launcher/core/LoopState.h"

namespace Orvex {

namespace {
LocationSwitcher sSwitcher = _null;
}  // namespace

void InstallLocationSwitcher(LocationSwitcher switcher) { sSwitcher = switcher; }

void SwitchLocation(StringPtr url, _bool restart) {
  PrintTrace(u"[MC] Switch location to: %ls, restart %d", url.Str(), restart ? 1 : 0);
  LoopState::Get().mParamWaitStart = 0;
  if (sSwitcher != _null) sSwitcher(url, restart);
}

}  // namespace Orvex
