#pragma once

namespace Orvex {

class LauncherState;

// Start-up's move of the game's files out of the browser's protected-mode
// store: run on a worker while the copy-progress window (frame window 6)
// shows, with its messages pumped until the move is done, then the desktop
// shortcut for the program's copy. Nothing without that window.
void MoveFromProtectedStoreWhileShowing(const LauncherState& state);

}  // namespace Orvex
