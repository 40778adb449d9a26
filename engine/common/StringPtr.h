#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The shared empty text: one static NUL, never written, never freed.
extern const _char kEmptyText[1];

// Read-only reference to a NUL-terminated UTF-16 text. Never null: a null
// pointer reads as the shared empty text.
class StringPtr {
 public:
  StringPtr() : mText(kEmptyText) {}
  StringPtr(const _char* text) : mText(text != _null ? text : kEmptyText) {}

  const _char* Str() const { return mText; }
  operator const _char*() const { return mText; }
  _dword Length() const;
  _bool IsEmpty() const { return mText[0] == 0; }
  _char operator[](_dword i) const { return mText[i]; }
  // A plain int index too: against the built-in pointer index that the
  // conversion above offers, `path[0]` would otherwise be ambiguous.
  _char operator[](int i) const { return mText[i]; }

 private:
  const _char* mText;
};

// Length of a NUL-terminated text (0 for null).
_dword TextLength(const _char* text);

}  // namespace Orvex
