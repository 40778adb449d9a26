#pragma once

// The game window: the engine window in which the loader draws, a child of
// the game page's innermost window or of the main window, inset by the
// script's game margins.

#include <windows.h>

#include "engine/common/Types.h"
#include "engine/platform/win32/EngineWindow.h"

namespace Orvex {

// The one game window record.
EngineWindow& GameWindow();
_bool GameWindowExists();

// Creates the game window in host at the margins (its creation hook
// prepares and loads the loader); false when it cannot be made.
_bool CreateGameWindow(HWND host);
// Moves the game window to its host's client area minus the margins.
void FitGameWindow();
// The destruction hook (which unloads the loader) and the window.
void DestroyGameWindow();

}  // namespace Orvex
