#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// Conversions between engine text (UTF-16) and UTF-8 or the system ANSI
// code page.
//
// Every converter takes (destination or null, destination size in units,
// source, source length in units or -1 for "up to the NUL", optional out
// length, optional out cut flag) and returns the destination:
// - with a destination, at most size - 1 units are written, always followed
//   by a NUL (nothing at all for size 0); when the source does not fit the
//   output stops before the first character that would not fit and *cut is
//   set. A character is never split: a surrogate pair, or a multi-byte
//   sequence, is written whole or not at all.
// - with a null destination, the result is allocated at exactly the needed
//   size (NUL included) with HeapAllocate; the caller frees it with HeapFree.
// *length receives the units written, NUL excluded. A null source is a
// contract violation ("str != _null"): the result is null (with a
// destination, it is left empty).
class StringEncoding {
 public:
  // UTF-16 to UTF-8: 1, 2 or 3 bytes per unit; a valid surrogate pair
  // becomes one 4-byte sequence. A lone surrogate is encoded on its own as
  // a 3-byte sequence, so it survives a round trip.
  static _chara* WideToUtf8(_chara* destination, _dword size, const _char* source,
                            _long sourceLength = -1, _dword* length = _null, _bool* cut = _null);

  // UTF-8 to UTF-16: 1-, 2- and 3-byte sequences decode to one unit, 4-byte
  // sequences (up to U+10FFFF) to a surrogate pair. A lead byte that starts
  // no sequence (a stray continuation byte, 0xF5-0xFF) or whose sequence is
  // broken by a byte that is no continuation byte is skipped without output;
  // a sequence cut off by the end of the input is dropped.
  static _char* Utf8ToWide(_char* destination, _dword size, const _chara* source,
                           _long sourceLength = -1, _dword* length = _null, _bool* cut = _null);

  // UTF-16 to and from the system ANSI code page, by the operating system's
  // conversion. The native (POSIX) build has no ANSI code page and uses
  // Latin-1: units above 0xFF (and surrogate pairs) become '?'.
  static _chara* WideToAnsi(_chara* destination, _dword size, const _char* source,
                            _long sourceLength = -1, _dword* length = _null, _bool* cut = _null);
  static _char* AnsiToWide(_char* destination, _dword size, const _chara* source,
                           _long sourceLength = -1, _dword* length = _null, _bool* cut = _null);
};

}  // namespace Orvex
