#pragma once

namespace Orvex {

class LauncherState;

// Tears the launcher down after the stage loop, in a fixed order.
void RunTeardown(LauncherState& state);

}  // namespace Orvex
