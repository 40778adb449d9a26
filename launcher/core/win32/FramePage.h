#pragma once

namespace Orvex {

class LauncherState;

// Frame mode (mcType 1): frame window 0 gets the program icon and the
// launcher title, and its page (id -1) is navigated to firstPageURL.
void StartFramePage(LauncherState& state);

}  // namespace Orvex
