/*
 * Reports the primary monitor's size in pixels, asked afresh on each call.
 */
#include <windows.h>

#include "engine/platform/Screen.h"

namespace Orvex {

_long ScreenWidth() { return ::GetSystemMetrics(SM_CXSCREEN); }
_long ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

}  // namespace Orvex
