#pragma once

// The idle handler of the stages that wait for the game page: once its
// quiet address was seen, the launcher's page is read for the game's
// parameters; when they are there the cycle moves on to the game stage.

#include "engine/common/Types.h"

namespace Orvex {

// Always true (the stage's pump goes on).
_bool ReadGameParametersIdle(_dword elapsedMilliseconds);

}  // namespace Orvex
