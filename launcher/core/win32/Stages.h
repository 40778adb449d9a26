#pragma once

// The stages of a cycle of the launcher: the one the script chose (the web
// page in the main window, the launcher window with its pages, or the
// script's own loader), then the game stage. Each runs the message loop on
// its window until the quit message ends it. Each answers whether it ran
// the message loop at all.

#include "engine/common/Types.h"

namespace Orvex {

_bool RunWebStage();
_bool RunFrameStage();
// Only prepares: the game stage runs the loader.
_bool RunLoaderStage();
// Nothing once the launcher is closing: a close allowed as the first stage
// ended keeps the game from starting.
_bool RunGameStage();

}  // namespace Orvex
