#include "engine/platform/win32/HotKey.h"

namespace Orvex {

UINT HotKey::Modifiers(_dword code) {
  UINT modifiers = 0;
  if (code & 0x100) modifiers |= MOD_SHIFT;
  if (code & 0x200) modifiers |= MOD_CONTROL;
  if (code & 0x400) modifiers |= MOD_ALT;
  return modifiers;
}

UINT HotKey::VirtualKey(_dword code) { return code & 0xFF; }

_bool HotKey::Set(HWND window, _dword code) {
  ::UnregisterHotKey(window, 0);
  if (code == 0) return _false;
  // A held key fires once: the key's auto-repeat would toggle on and off.
  return ::RegisterHotKey(window, 0, Modifiers(code) | MOD_NOREPEAT, VirtualKey(code)) != FALSE;
}

}  // namespace Orvex
