#pragma once

#include "ui/controls/ListControlStyle.h"

namespace Orvex {

// A drop-down list on a frame window.
struct ComboBoxControl : ListControlStyle {
  static ComboBoxControl Create(HWND frame, _long id, const RECT& rect, StringPtr font, _dword color, _long size,
                                _dword background);

  // Appends an item; its index.
  _long AddItem(StringPtr text) const;
  // Removes every item.
  void Clear() const;
  _long ItemCount() const;
  // Selects item index. An index of -1 or past the items is refused
  // (false), so the selection never points outside the list.
  _bool Select(_long index) const;
  _long Selected() const;
};

}  // namespace Orvex
