#pragma once

#include "engine/common/Types.h"

namespace Orvex {

class LauncherState;

// mcconfig.ini in the data directory (the current directory): exactly 8
// bytes, little-endian: the 32-bit boss key, then a 32-bit switch (non-zero:
// the boss key is enabled).

// Sets mBossKey and mBossKeyEnabled from the file. A missing file or one of
// fewer than 8 bytes changes nothing and gives false; bytes past the eighth
// are not read.
_bool LoadBossKeySettings(LauncherState& state);

// Replaces the file by the state's two values.
_bool SaveBossKeySettings(const LauncherState& state);

}  // namespace Orvex
