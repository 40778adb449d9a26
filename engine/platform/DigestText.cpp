/*
 * Turns a Digest into hex text, eight lowercase digits per word, and back. Words are written from
 * mD down to mA, so the text reads as one large number with mA lowest; parsing therefore works
 * from the end in groups of 8.
 */
#include "engine/platform/DigestText.h"

namespace Orvex {

namespace {

void PutWord(_char* at, _dword word) {
  static const char kDigits[] = "0123456789abcdef";
  // Filled from the last place backwards, leading zeros included: 0x1A gives 0000001a.
  for (int i = 7; i >= 0; --i, word >>= 4) {
    at[i] = static_cast<_char>(kDigits[word & 0xF]);
  }
}

int HexValue(_char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

_bool IsSpace(_char c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The C runtime's unsigned base-16 conversion of at most `count` units (a
// group never holds more than 8 digits, so it cannot overflow).
_dword ParseGroup(const _char* p, _dword count) {
  const _char* end = p + count;
  while (p < end && IsSpace(*p)) ++p;
  _bool negative = _false;
  if (p < end && (*p == u'+' || *p == u'-')) {
    negative = *p == u'-';
    ++p;
  }
  // The prefix is skipped only when a hex digit follows; otherwise the 0 is the number and the x
  // ends it.
  if (end - p >= 3 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && HexValue(p[2]) >= 0) {
    p += 2;
  }
  _dword value = 0;
  for (; p < end && HexValue(*p) >= 0; ++p) {
    value = (value << 4) | static_cast<_dword>(HexValue(*p));
  }
  // Negation wraps in 32 bits, so "-1" gives 0xFFFFFFFF.
  return negative ? 0u - value : value;
}

}  // namespace

void DigestToText(const Digest& digest, _char (&text)[kDigestTextLength + 1]) {
  PutWord(text, digest.mD);
  PutWord(text + 8, digest.mC);
  PutWord(text + 16, digest.mB);
  PutWord(text + 24, digest.mA);
  text[kDigestTextLength] = 0;
}

String DigestToText(const Digest& digest) {
  _char text[kDigestTextLength + 1];
  DigestToText(digest, text);
  return String(text, kDigestTextLength);
}

Digest DigestFromText(StringPtr text) {
  const _char* units = text.Str();
  const _dword length = text.Length();

  _dword words[4] = {0, 0, 0, 0};  // A, B, C, D
  _dword end = length;
  for (int i = 0; i < 4 && end > 0; ++i) {
    // A short text fills the low words first: of 10 units, words[0] takes the last 8 and words[1]
    // the first 2, and the others stay 0.
    const _dword start = end > 8 ? end - 8 : 0;
    words[i] = ParseGroup(units + start, end - start);
    end = start;
  }
  return Digest{words[0], words[1], words[2], words[3]};
}

}  // namespace Orvex
