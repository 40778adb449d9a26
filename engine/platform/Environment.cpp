/*
 * Adds number and String forms on top of the plain text calls for environment variables. Numbers
 * are stored as hexadecimal text, and what the number writer stores reads back unchanged.
 */
#include "engine/platform/Environment.h"

#include "engine/common/Path.h"
#include "engine/common/StringFormatter.h"

namespace Orvex {

_bool SetEnvironmentNumber(StringPtr name, _dword value) {
  _char text[16];
  return SetEnvironmentText(name, StringFormatter::FormatBuffer(text, 16, u"%.8x", value));
}

_bool ReadEnvironment(StringPtr name, String& value) {
  _char buffer[kPathUnits + 1];
  _bool found = ReadEnvironmentText(name, buffer, kPathUnits + 1);
  value = found ? buffer : u"";
  return found;
}

_bool ReadEnvironmentNumber(StringPtr name, _dword& value) {
  value = 0;
  String text;
  if (!ReadEnvironment(name, text)) return _false;
  const _char* p = text.Str();
  while (*p == u' ' || *p == u'\t') ++p;
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) p += 2;
  _qword number = 0;
  // Text without a digit, even an empty value, leaves 0 and still counts as found.
  for (;; ++p) {
    _dword digit;
    if (*p >= u'0' && *p <= u'9') {
      digit = _dword(*p - u'0');
    } else if (FoldLower(*p) >= u'a' && FoldLower(*p) <= u'f') {
      digit = _dword(FoldLower(*p) - u'a' + 10);
    } else {
      break;
    }
    number = number * 16 + digit;
    // Holding the value at 2^32 keeps later digits from wrapping the 64-bit number: "1FFFFFFFF"
    // passes the limit at its ninth digit and ends as 0xFFFFFFFF.
    if (number > 0xFFFFFFFFu) number = 0x100000000ull;  // saturates below
  }
  value = number > 0xFFFFFFFFu ? 0xFFFFFFFFu : _dword(number);
  return _true;
}

}  // namespace Orvex
