/*
 * Reads words, tokens, lines or counted units from a block of bytes and converts each piece to a
 * UTF-16 String. Public reads first call Prepare, which works out the encoding when needed and
 * keeps the cursor behind any byte order mark. The scanning helpers then work on raw units at byte
 * offsets and rely on that encoding being set. Only after the end of a piece is found does Convert
 * decode it, and the cursor moves on by the bytes consumed.
 */
#include "engine/common/TextReader.h"

#include <cstring>

#include "engine/common/Memory.h"
#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"

namespace Orvex {

namespace {

// How UTF-8 bytes read: a broken sequence (stray continuation byte, lead
// byte that starts nothing, sequence interrupted early), a last sequence cut
// off by the end, and whether any character took more than one byte.
struct Utf8Scan {
  _bool mBroken = _false;
  _bool mCut = _false;
  _bool mMultiByte = _false;
};

Utf8Scan ScanUtf8(const _byte* bytes, _dword n) {
  Utf8Scan scan;
  _dword i = 0;
  while (i < n) {
    const _byte lead = bytes[i];
    _dword follow = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
      follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
    } else {
      scan.mBroken = _true;
      ++i;
      continue;
    }
    _dword k = 1;
    while (k <= follow && i + k < n && (bytes[i + k] & 0xC0) == 0x80) ++k;
    // The sequence is short. Bytes 41 E2 82 run out at the end and count as cut, while E2 41 is
    // broken, and the scan resumes at 41 so that it is read as a character of its own.
    if (k <= follow) {
      if (i + k == n) {
        scan.mCut = _true;
      } else {
        scan.mBroken = _true;
      }
      i += k;
      continue;
    }
    scan.mMultiByte = _true;
    i += k;
  }
  return scan;
}

}  // namespace

void TextReader::Detect() {
  const _byte* data = Data();
  const _dword size = data == _null ? 0 : Size();
  // Remembered so that Prepare can tell when the reader holds other data and must detect again.
  mDetectedData = data;
  mDetectedSize = size;
  mHeader = 0;
  if (size <= 1) {
    mEncoding = _TEXT_ANSI;
  } else if (data[0] == 0xFF && data[1] == 0xFE) {
    mEncoding = _TEXT_UTF16LE;
    mHeader = 2;
  } else if (size > 2 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    mEncoding = _TEXT_UTF8;
    mHeader = 3;
  } else if (data[0] != 0 && data[1] == 0) {
    mEncoding = _TEXT_UTF16LE;
  } else {
    mEncoding = _TEXT_ANSI;
  }

  if (mEncoding == _TEXT_UTF16LE && (size - mHeader) % 2 != 0) {
    PrintTraceAndError(u"[OV] Text \"%ls\" ends in half a UTF-16 unit: the last byte is ignored", Name().Str());
  }
  if (mEncoding == _TEXT_UTF16LE || size <= 1) return;
  const Utf8Scan scan = ScanUtf8(data + mHeader, size - mHeader);
  if (mEncoding == _TEXT_ANSI) {
    // Without a mark, text that reads as UTF-8 and needs it is UTF-8.
    if (scan.mBroken || !scan.mMultiByte) return;
    mEncoding = _TEXT_UTF8;
  }
  if (scan.mBroken || scan.mCut) {
    PrintTraceAndError(u"[OV] Text \"%ls\" holds malformed UTF-8: broken sequences are skipped", Name().Str());
  }
}

void TextReader::Prepare() {
  if (mEncoding == _TEXT_UNKNOWN || mDetectedData != Data() || mDetectedSize != Size()) {
    Detect();
  }
  // A cursor set back to 0 therefore lands on the first character, not on the mark.
  if (CursorOffset() < mHeader) SetCursor(mHeader);
}

_long TextReader::Encoding() {
  Prepare();
  return mEncoding;
}

_dword TextReader::HeaderLength() {
  Prepare();
  return mHeader;
}

// Does no bounds check: callers test HasUnit first, as UTF-16 reads two bytes here, low byte
// first. In the other encodings a unit is one raw byte, not a decoded character.
_char TextReader::UnitAt(_dword offset) const {
  const _byte* data = Data();
  if (mEncoding == _TEXT_UTF16LE) return _char(data[offset] | (data[offset + 1] << 8));
  return data[offset];
}

_bool TextReader::IsSeparator(_char unit) const {
  // A high byte may be part of a longer character. In UTF-8, C3 A0 is one letter, and a separator
  // U+00A0 must not split it at its second byte.
  if (unit == 0 || (mEncoding != _TEXT_UTF16LE && unit >= 0x80)) return _false;
  for (const _char* s = mSeparators.Str(); *s != 0; ++s) {
    if (*s == unit) return _true;
  }
  return _false;
}

void TextReader::SkipSeparators() {
  _dword at = CursorOffset();
  while (HasUnit(at) && IsSeparator(UnitAt(at))) at += UnitSize();
  SetCursor(at);
}

void TextReader::SkipBlanks() {
  _dword at = CursorOffset();
  while (HasUnit(at)) {
    const _char unit = UnitAt(at);
    if (!IsLineEnd(unit) && !IsSeparator(unit)) break;
    at += UnitSize();
    // The line feed is consumed before stopping. From "\n\nabc" the cursor ends on the second line
    // feed, so ReadToken then returns false for the empty line.
    if (unit == u'\n' && mStopAtLineEnd != 0) break;
  }
  SetCursor(at);
}

// Looks ahead without consuming the blanks, so trailing separators and line ends count as the end.
_bool TextReader::IsAtEnd() {
  if (Data() == _null || Size() == 0) return _true;
  Prepare();
  for (_dword at = CursorOffset(); HasUnit(at); at += UnitSize()) {
    const _char unit = UnitAt(at);
    if (!IsLineEnd(unit) && !IsSeparator(unit)) return _false;
  }
  return _true;
}

void TextReader::Convert(_dword offset, _dword bytes, String& out) {
  const _byte* source = Data() + offset;
  if (mEncoding == _TEXT_UTF16LE) {
    const _dword units = bytes / 2;
    auto* text = static_cast<_char*>(HeapAllocate((units + 1) * _dword(sizeof(_char))));
    if (text == _null) {
      out = String();
      return;
    }
    // Unit by unit: the data need not be aligned for a 16-bit read.
    for (_dword i = 0; i < units; ++i) text[i] = _char(source[2 * i] | (source[2 * i + 1] << 8));
    text[units] = 0;
    out.Assign(text, units);
    HeapFree(text);
    return;
  }
  _dword length = 0;
  const auto* bytesIn = reinterpret_cast<const _chara*>(source);
  // The converter returns a heap buffer that this method owns and must free once its text is
  // assigned.
  _char* text = mEncoding == _TEXT_UTF8 ? StringEncoding::Utf8ToWide(_null, 0, bytesIn, _long(bytes), &length)
                                        : StringEncoding::AnsiToWide(_null, 0, bytesIn, _long(bytes), &length);
  if (text == _null) {
    out = String();
    return;
  }
  out.Assign(text, length);
  HeapFree(text);
}

// Leaves the line end or separator unread for the next skip to step over. When nothing precedes
// it, returns false and touches neither out nor the cursor.
_bool TextReader::ReadUpTo(String& out, _bool stopAtSeparator) {
  const _dword start = CursorOffset();
  _dword at = start;
  while (HasUnit(at)) {
    const _char unit = UnitAt(at);
    if (IsLineEnd(unit) || (stopAtSeparator && IsSeparator(unit))) break;
    at += UnitSize();
  }
  if (at == start) return _false;
  Convert(start, at - start, out);
  SetCursor(at);
  return _true;
}

_bool TextReader::ReadWordHere(String& out) {
  if (!HasUnit(CursorOffset())) {
    out = String();
    return _false;
  }
  return ReadUpTo(out, _true);
}

// Skips separators only, so it does not cross a line end unless that is itself a separator;
// ReadToken does cross them.
_bool TextReader::ReadWord(String& out) {
  Prepare();
  SkipSeparators();
  return ReadWordHere(out);
}

_bool TextReader::ReadToken(String& out) {
  Prepare();
  SkipBlanks();
  return ReadWordHere(out);
}

_bool TextReader::ReadLine(String& out) {
  Prepare();
  // This also drops separators at the start of the line, while those inside it are kept.
  SkipBlanks();
  if (!HasUnit(CursorOffset()) || !ReadUpTo(out, _false)) {
    out = String();
    return _false;
  }
  return _true;
}

_bool TextReader::ReadRest(String& out) {
  // The largest count is clamped to what is left.
  return ReadUnits(out, 0xFFFFFFFFu);
}

_bool TextReader::ReadUnits(String& out, _dword n) {
  out = String();
  if (n == 0) return _false;
  Prepare();
  const _dword start = CursorOffset();
  // The division drops an odd last byte of UTF-16: 7 bytes left give 3 units.
  const _dword left = (Size() - start) / UnitSize();
  if (left == 0) return _false;
  // Clamping before multiplying keeps a huge n from overflowing.
  const _dword bytes = (n < left ? n : left) * UnitSize();
  Convert(start, bytes, out);
  SetCursor(start + bytes);
  return _true;
}

}  // namespace Orvex
