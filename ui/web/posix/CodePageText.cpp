/*
 * Converts bytes in a Windows code page to UTF-16 through iconv, dropping bytes it cannot convert,
 * and fails only when iconv has no converter for the page.
 */
#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "ui/web/PageCharset.h"

namespace Orvex {

namespace {

// The iconv name of a Windows code page.
void IconvName(_dword codePage, char* name, size_t size) {
  switch (codePage) {
    case 54936: std::snprintf(name, size, "GB18030"); break;
    case 20932: std::snprintf(name, size, "EUC-JP"); break;
    case 20866: std::snprintf(name, size, "KOI8-R"); break;
    // For example, 1252 becomes "CP1252".
    default: std::snprintf(name, size, "CP%u", codePage); break;
  }
}

}  // namespace

_bool CodePageToText(_dword codePage, const std::string& bytes, std::u16string& text) {
  text.clear();
  char name[32];
  IconvName(codePage, name, sizeof(name));
  iconv_t converter = iconv_open("UTF-16LE", name);
  if (converter == reinterpret_cast<iconv_t>(-1)) return _false;
  std::string in = bytes;
  // The extra four bytes keep the buffer non-empty for empty input, so &out[0] is valid.
  std::string out(in.size() * 4 + 4, '\0');
  char* source = in.empty() ? nullptr : &in[0];
  size_t sourceLeft = in.size();
  char* target = &out[0];
  size_t targetLeft = out.size();
  while (sourceLeft > 0) {
    if (iconv(converter, &source, &sourceLeft, &target, &targetLeft) != static_cast<size_t>(-1)) break;
    // iconv has moved the pointers up to the offending byte, so the next round continues there.
    // Any other error ends the loop and keeps what was converted.
    if (errno != EILSEQ && errno != EINVAL) break;
    // A byte that starts no character of the code page is skipped.
    ++source;
    --sourceLeft;
  }
  iconv_close(converter);
  size_t written = out.size() - targetLeft;
  for (size_t i = 0; i + 1 < written; i += 2) {
    // The low byte comes first, as UTF-16LE was asked for, whatever the byte order of the machine.
    text += static_cast<_char>(static_cast<unsigned char>(out[i]) | static_cast<unsigned char>(out[i + 1]) << 8);
  }
  return _true;
}

}  // namespace Orvex
