#pragma once

#include "engine/common/Types.h"

namespace Orvex {

class LauncherState;

// mcconfig.ini in the data directory (the current directory): exactly 8
// bytes, little-endian: the 32-bit boss key, then a 32-bit switch (non-zero:
// the boss key is enabled).

// Whether a key in the hot-key box's format has Ctrl, Alt or Shift: only
// such a key is kept, and the switch may be on only with one.
_bool BossKeyHasModifier(_dword key);

// Sets mBossKey and mBossKeyEnabled from the file. A missing file or one of
// fewer than 8 bytes changes nothing and gives false; bytes past the eighth
// are not read. The file is the player's: the key keeps its two low bytes,
// a key without modifier is 0, and with the switch on such a key is refused
// (logged; the boss key stays off, false).
_bool LoadBossKeySettings(LauncherState& state);

// Replaces the file by the state's two values.
_bool SaveBossKeySettings(const LauncherState& state);

}  // namespace Orvex
