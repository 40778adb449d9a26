#include "ui/web/PageConsoleLog.h"

#include "engine/common/Print.h"

namespace Orvex {

std::u16string EscapeLogText(const _char* text, size_t maxUnits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::u16string out;
  if (text == _null) return out;
  size_t i = 0;
  for (; text[i] != 0 && i < maxUnits; ++i) {
    const _char c = text[i];
    switch (c) {
      case '\\': out += u"\\\\"; break;
      case '\r': out += u"\\r"; break;
      case '\n': out += u"\\n"; break;
      case '\t': out += u"\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029) {
          out += u"\\x";
          if (c > 0xFF) {
            out += _char(kHex[(c >> 12) & 15]);
            out += _char(kHex[(c >> 8) & 15]);
          }
          out += _char(kHex[(c >> 4) & 15]);
          out += _char(kHex[c & 15]);
        } else {
          out += c;
        }
    }
  }
  if (text[i] != 0) out += u"...";
  return out;
}

void PageConsoleLog::Write(_dword logId, const _char* text, _dword now) {
  if (mLines == 0 || now - mSecondStart >= 1000) {
    Flush();
    mSecondStart = now;
    mLines = 0;
  }
  mLogId = logId;
  if (mLines >= kLinesPerSecond) {
    ++mDropped;
    return;
  }
  ++mLines;
  PrintTrace(u"[MC] WEB 0x%x LOG: %ls", logId, EscapeLogText(text, kMaxUnits).c_str());
}

void PageConsoleLog::Flush() {
  if (mDropped == 0) return;
  PrintTrace(u"[MC] WEB 0x%x LOG: %u more lines dropped", mLogId, mDropped);
  mDropped = 0;
}

}  // namespace Orvex
