/*
 * Measures text by walking to its NUL, so every Length() call costs time proportional to the text.
 */
#include "engine/common/StringPtr.h"

namespace Orvex {

const _char kEmptyText[1] = {0};

_dword TextLength(const _char* text) {
  if (text == _null) {
    return 0;
  }
  const _char* end = text;
  while (*end != 0) {
    ++end;
  }
  return _dword(end - text);
}

_dword StringPtr::Length() const { return TextLength(mText); }

}  // namespace Orvex
