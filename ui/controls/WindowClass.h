#pragma once

#include <windows.h>

#include "engine/common/Types.h"

namespace Orvex {

// Registers a window class of the launcher's windows (double clicks, redraw
// on resize, the system's logo icon and the arrow cursor); an existing
// registration of the name stays and counts as done.
_bool RegisterLauncherWindowClass(const _char* name, WNDPROC procedure);

}  // namespace Orvex
