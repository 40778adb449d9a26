#pragma once

#include "engine/common/Types.h"

namespace Orvex {

class FrameWindow;

// The boss-key settings window (frame 2).

// Its check box 0 shows the switch and its hot-key box 0 the boss key, or
// Ctrl alone when none is set.
void OpenBossKeySettings(FrameWindow& window);

enum class BossKeyStore {
  kStored,   // settings taken, hot key (un)registered, saved, window hidden
  kRefused,  // a key without Ctrl, Alt or Shift while the switch is on
};

// Takes the key and the switch from the window's controls.
BossKeyStore StoreBossKeySettings(FrameWindow& window);

}  // namespace Orvex
