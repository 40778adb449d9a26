#pragma once

#include "ui/controls/ListControlStyle.h"

namespace Orvex {

// A hot-key edit box on a frame window; its value is in the hot-key
// control's format (low byte virtual key, second byte modifier flags).
struct HotkeyBoxControl : ListControlStyle {
  static HotkeyBoxControl Create(HWND frame, _long id, const RECT& rect, StringPtr font, _dword color, _long size,
                                 _dword background, _dword key);

  void SetKey(_dword key) const;
  _dword Key() const;
};

}  // namespace Orvex
