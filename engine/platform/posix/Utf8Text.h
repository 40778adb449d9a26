#pragma once

// Engine text (UTF-16) handed to and taken from POSIX calls, which speak
// UTF-8. Never allocates: long texts are converted piece by piece.

#include <cstddef>

#include "engine/common/StringEncoding.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Converts text to UTF-8 into buffer; false when it does not fit.
_bool ToUtf8(const _char* text, _chara* buffer, _dword size);

// Converts UTF-8 to engine text into buffer; false when it does not fit.
_bool FromUtf8(const _chara* text, _char* buffer, _dword size);

// Calls write(bytes, count) for consecutive UTF-8 pieces of text; a
// surrogate pair is never split between two pieces.
template <typename Writer>
void ForEachUtf8Piece(const _char* text, Writer write) {
  const _dword kPieceUnits = 2048;
  _chara bytes[3 * kPieceUnits + 1];
  _dword left = TextLength(text);
  while (left > 0) {
    _dword units = left < kPieceUnits ? left : kPieceUnits;
    if (units < left && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF) --units;
    _dword length = 0;
    StringEncoding::WideToUtf8(bytes, sizeof(bytes), text, static_cast<_long>(units), &length);
    write(bytes, static_cast<std::size_t>(length));
    text += units;
    left -= units;
  }
}

}  // namespace Orvex
