#pragma once

// Refresh (command 1001, and the confirmation window's refresh answer).
// While a game runs in a visible game window: once per cycle, the loader
// stage loads its loader afresh, a logged-in game is told (1091), and any
// other restarts the launcher's page at its own address and ends the
// cycle. Without a running game the first visible page reloads.

namespace Orvex {

void RefreshLauncher();

}  // namespace Orvex
