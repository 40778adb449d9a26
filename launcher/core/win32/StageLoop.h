#pragma once

// The launcher's run after start-up: cycle after cycle, the stage the
// script chose and then the game stage, until the exit state is set.

namespace Orvex {

void RunStageLoop();

// The end of a cycle: the game and its windows go, the launcher's page
// returns to frame window 0, every window hides and the title bar's
// server items are reset.
void ResetCycle();

}  // namespace Orvex
