/*
 * Picks the first non-empty address and switches the location before posting the quit, so the new
 * address is set when the loop ends.
 */
#include "launcher/core/win32/LogOff.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "launcher/core/LocationSwitch.h"

namespace Orvex {

_bool LogOff(StringPtr preferred, StringPtr fallback) {
  const StringPtr url = preferred.IsEmpty() ? fallback : preferred;
  if (url.IsEmpty()) return _false;
  PrintTrace(u"[MC] Logoff to %ls", url.Str());
  SwitchLocation(url, _false);
  ::PostQuitMessage(0);
  return _true;
}

}  // namespace Orvex
