#pragma once

// Switching the launcher's own page (page -1) to another address, with or
// without a new page: the exit address, log-off, server switch and refresh
// all end this way. The stage loop installs what moves the page.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

using LocationSwitcher = void (*)(StringPtr url, _bool restart);

void InstallLocationSwitcher(LocationSwitcher switcher);

// Logs "[MC] Switch location to: %ls, restart %d", ends any wait for game
// parameters and hands the address to the installed switcher.
void SwitchLocation(StringPtr url, _bool restart);

}  // namespace Orvex
