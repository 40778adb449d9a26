/*
 * Both directions pass length -1, so the converter takes the whole text, and its cut flag becomes
 * the inverted result.
 */
#include "engine/platform/posix/Utf8Text.h"

namespace Orvex {

_bool ToUtf8(const _char* text, _chara* buffer, _dword size) {
  _bool cut = _false;
  StringEncoding::WideToUtf8(buffer, size, text, -1, _null, &cut);
  return !cut;
}

_bool FromUtf8(const _chara* text, _char* buffer, _dword size) {
  _bool cut = _false;
  StringEncoding::Utf8ToWide(buffer, size, text, -1, _null, &cut);
  return !cut;
}

}  // namespace Orvex
