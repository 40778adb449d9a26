#pragma once

#include <windows.h>

#include "engine/common/Types.h"
#include "engine/platform/win32/UniqueHandle.h"

namespace Orvex {

// A standard check box on a frame window.
struct CheckBoxControl {
  _long mId = 0;
  RECT mRect = {0, 0, 0, 0};
  _bool mTicked = _false;  // initial state
  HWND mParent = nullptr;
  UniqueWindow mControl;

  // A flat automatic "Button" child of the frame, then set to ticked.
  static CheckBoxControl Create(HWND frame, _long id, const RECT& rect, _bool ticked);

  void SetTicked(_bool on) const;
  _bool IsTicked() const;
};

}  // namespace Orvex
