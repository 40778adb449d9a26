#pragma once

// The global hot key of a window (hot-key id 0), given in the hot-key
// control's format: low byte the virtual key, second byte the modifier flags
// (0x100 Shift, 0x200 Ctrl, 0x400 Alt, 0x800 extended key).

#include <windows.h>

#include "engine/common/Types.h"

namespace Orvex {

class HotKey {
 public:
  // Unregisters hot key 0 of the window; a code of 0 leaves it unregistered
  // and returns false. Otherwise registers hot key 0 for the code, without
  // auto-repeat (MOD_NOREPEAT), and returns whether that worked.
  static _bool Set(HWND window, _dword code);

  // The registration's modifiers (MOD_SHIFT, MOD_CONTROL, MOD_ALT) and
  // virtual key for a code; the extended-key flag is dropped.
  static UINT Modifiers(_dword code);
  static UINT VirtualKey(_dword code);
};

}  // namespace Orvex
