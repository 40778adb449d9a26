#pragma once

// The main window is made on first need, by whichever stage wants it.

#include "engine/common/Types.h"

namespace Orvex {

// Creates the main window once: the script's size centred on the primary
// screen, its title and style, the program's big icon, the queued menu-bar
// items, the tray icon and, when switched on, the boss key. Answers whether
// the window exists.
_bool EnsureMainWindow();

// The end of the program: the tray icon and the boss key go, the loader is
// unloaded, then the game window and the main window with its menus.
void DestroyMainWindow();

}  // namespace Orvex
