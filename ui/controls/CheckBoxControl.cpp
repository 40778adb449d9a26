/*
 * Creates a system check box and handles its tick by messages. The control holds the current
 * state, while mTicked keeps the value given to Create. Without a window, SetTicked does nothing
 * and IsTicked answers false.
 */
#include "ui/controls/CheckBoxControl.h"

namespace Orvex {

CheckBoxControl CheckBoxControl::Create(HWND frame, _long id, const RECT& rect, _bool ticked) {
  CheckBoxControl box;
  box.mId = id;
  box.mRect = rect;
  box.mTicked = ticked;
  box.mParent = frame;
  // The menu argument is null, so the id stays in mId and is not given to the window.
  box.mControl.Reset(::CreateWindowExW(0, L"Button", L"ORVEXCHECKBOX", WS_CHILD | WS_VISIBLE | BS_FLAT | BS_AUTOCHECKBOX,
                                       rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, frame,
                                       nullptr, ::GetModuleHandleW(nullptr), nullptr));
  box.SetTicked(ticked);
  return box;
}

void CheckBoxControl::SetTicked(_bool on) const {
  if (mControl) ::SendMessageW(mControl.Get(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

_bool CheckBoxControl::IsTicked() const {
  return mControl && ::SendMessageW(mControl.Get(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace Orvex
