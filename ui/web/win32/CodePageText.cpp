/*
 * Converts bytes of a given Windows code page to UTF-16 in two passes: the first counts the units,
 * the second fills the string sized from that count.
 */
#include <windows.h>

#include "ui/web/PageCharset.h"

namespace Orvex {

_bool CodePageToText(_dword codePage, const std::string& bytes, std::u16string& text) {
  text.clear();
  // Empty input has nothing to convert, so the answer is only whether the code page exists.
  if (bytes.empty()) return ::IsValidCodePage(codePage) != FALSE;
  int units = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (units <= 0) return _false;
  text.resize(static_cast<size_t>(units));
  ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                        reinterpret_cast<wchar_t*>(&text[0]), units);
  return _true;
}

}  // namespace Orvex
