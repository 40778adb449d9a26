#include "engine/common/AnsiCodePage.h"

// The native build treats the ANSI code page as Latin-1 (ISO 8859-1): bytes
// map to the units of the same value; units above 0xFF, and each surrogate
// pair as a whole, become '?'.
namespace Orvex {

namespace {

_bool IsPair(const _char* source, _dword i, _dword count) {
  return source[i] >= 0xD800 && source[i] <= 0xDBFF && i + 1 < count &&
         source[i + 1] >= 0xDC00 && source[i + 1] <= 0xDFFF;
}

}  // namespace

_dword AnsiFromWide(const _char* source, _dword count, _chara* out, _dword outSize) {
  _dword written = 0;
  for (_dword i = 0; i < count; ++i) {
    const _char c = source[i];
    if (IsPair(source, i, count)) {
      ++i;
    }
    if (outSize != 0) {
      if (written == outSize) {
        break;
      }
      out[written] = c <= 0xFF ? _chara(_byte(c)) : '?';
    }
    ++written;
  }
  return written;
}

_dword WideFromAnsi(const _chara* source, _dword count, _char* out, _dword outSize) {
  if (outSize == 0) {
    return count;
  }
  const _dword n = count < outSize ? count : outSize;
  for (_dword i = 0; i < n; ++i) {
    out[i] = _byte(source[i]);
  }
  return n;
}

}  // namespace Orvex
