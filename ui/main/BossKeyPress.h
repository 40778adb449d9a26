#pragma once

// One toggle per press of the boss key. A held key repeats its key-down,
// and a system that does not honour MOD_NOREPEAT sends a WM_HOTKEY for
// each repeat: after a press is taken, further ones are refused until the
// key has been seen up.

#include <windows.h>

#include "engine/common/Types.h"

namespace Orvex {

// True for a WM_HOTKEY that starts a press of the virtual key; false while
// the key taken last is still held.
_bool TakeBossKeyPress(UINT virtualKey);

}  // namespace Orvex
