#pragma once

// While the boss key hides the launcher nothing of it may show, whatever
// its stages do meanwhile (a game that ends by itself, a log-off, a new
// cycle). A stage shows its top-level windows through ShowTopWindow: while
// the launcher is held hidden the show is only recorded, and the next press
// of the key replays what was recorded, in order.

#include <windows.h>

#include "engine/common/Types.h"

namespace Orvex {

// ShowWindow(window, command) now, or, while held, when the key comes
// again. Hiding is never held: a hidden window also drops what was
// recorded for it.
void ShowTopWindow(HWND window, int command);

// Whether the boss key holds the launcher hidden.
_bool LauncherHeld();

// The boss key hid the launcher: `main` was shown and will be again,
// unless a stage hides it meanwhile.
void HoldTopWindows(HWND main);

// The key came again: the recorded shows of windows that still exist are
// done, in the order asked.
void ReleaseTopWindows();

}  // namespace Orvex
