/*
 * Converts between narrow strings and the engine's UTF-16 text.
 */
#include "tools/mctool/ToolText.h"

#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"
#include "engine/common/Types.h"

namespace Orvex {

std::u16string ToolText(const char* ascii) {
  std::u16string text;
  // Going through unsigned char avoids sign extension: byte 0xE9 becomes U+00E9, not U+FFE9.
  for (const char* p = ascii; *p != 0; ++p) text += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return text;
}

std::string ToolUtf8(const std::u16string& text) {
  _chara* bytes = StringEncoding::WideToUtf8(_null, 0, text.c_str(), static_cast<_long>(text.size()));
  const std::string out = bytes != _null ? bytes : "";
  // The converter's buffer belongs to this function, so it is freed once out holds a copy.
  HeapFree(bytes);
  return out;
}

}  // namespace Orvex
