/*
 * Wraps the system hot-key control: the common-control class is registered before the window is
 * created through the ListControlStyle base, and the key then travels by window message.
 */
#include "ui/controls/HotkeyBoxControl.h"

#include <commctrl.h>

#include "ui/controls/CommonControls.h"

namespace Orvex {

HotkeyBoxControl HotkeyBoxControl::Create(HWND frame, _long id, const RECT& rect, StringPtr font, _dword color,
                                          _long size, _dword background, _dword key) {
  RegisterCommonControls(ICC_HOTKEY_CLASS);
  HotkeyBoxControl box;
  box.CreateWindowOf(frame, id, rect, font, color, size, background, HOTKEY_CLASSW, L"ORVEXHOTKEYBOX",
                     WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE);
  box.SetKey(key);
  return box;
}

void HotkeyBoxControl::SetKey(_dword key) const {
  // Ctrl+A is 0x0241: HOTKEYF_CONTROL (2) in the second byte, 'A' (0x41) in the low one.
  if (mControl) ::SendMessageW(mControl.Get(), HKM_SETHOTKEY, WPARAM(key), 0);
}

_dword HotkeyBoxControl::Key() const {
  return mControl ? _dword(::SendMessageW(mControl.Get(), HKM_GETHOTKEY, 0, 0)) : 0;
}

}  // namespace Orvex
