/*
 * Wraps a drop-down list whose items and selection live in the control itself, so the methods ask
 * it by message and cache nothing. Without a window, AddItem and Selected answer -1, ItemCount
 * answers 0 and Select answers false.
 */
#include "ui/controls/ComboBoxControl.h"

#include "engine/platform/win32/WideText.h"

namespace Orvex {

ComboBoxControl ComboBoxControl::Create(HWND frame, _long id, const RECT& rect, StringPtr font, _dword color,
                                        _long size, _dword background) {
  ComboBoxControl box;
  box.CreateWindowOf(frame, id, rect, font, color, size, background, L"ComboBox", L"ORVEXCOMBOBOX", 0,
                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST);
  if (box.mControl) {
    // The selection field (-1) and the list items get the font's height.
    ::SendMessageW(box.mControl.Get(), CB_SETITEMHEIGHT, WPARAM(-1), size);
    ::SendMessageW(box.mControl.Get(), CB_SETITEMHEIGHT, 0, size);
  }
  return box;
}

_long ComboBoxControl::AddItem(StringPtr text) const {
  if (!mControl) return -1;
  // The answer is the new item's index, or a negative value when the control could not add it.
  return _long(::SendMessageW(mControl.Get(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text.Str()))));
}

void ComboBoxControl::Clear() const {
  if (mControl) ::SendMessageW(mControl.Get(), CB_RESETCONTENT, 0, 0);
}

_long ComboBoxControl::ItemCount() const {
  return mControl ? _long(::SendMessageW(mControl.Get(), CB_GETCOUNT, 0, 0)) : 0;
}

_bool ComboBoxControl::Select(_long index) const {
  // CB_SETCURSEL takes -1 as a request to clear the selection, so the range is checked first: with
  // three items, 0 to 2 pass.
  if (!mControl || index < 0 || index >= ItemCount()) return _false;
  return ::SendMessageW(mControl.Get(), CB_SETCURSEL, WPARAM(index), 0) == index;
}

_long ComboBoxControl::Selected() const {
  // CB_GETCURSEL also gives -1 when nothing is selected.
  return mControl ? _long(::SendMessageW(mControl.Get(), CB_GETCURSEL, 0, 0)) : -1;
}

}  // namespace Orvex
