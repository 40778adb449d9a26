#pragma once

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Encodings of a TextReader's buffer.
constexpr _long _TEXT_UNKNOWN = -1;
constexpr _long _TEXT_ANSI = 0;
constexpr _long _TEXT_UTF16LE = 1;
constexpr _long _TEXT_UTF8 = 2;

// Reads a text file image word by word or line by line. Load the bytes
// with the byte-buffer operations; the encoding is detected before the
// first read (and again when other data is loaded):
// - FF FE: UTF-16LE, the mark skipped; EF BB BF: UTF-8, the mark skipped;
// - a first byte other than 0 followed by a 0: UTF-16LE without mark;
// - bytes that are well-formed UTF-8 with at least one multi-byte
//   character: UTF-8 without mark;
// - anything else (and a buffer of at most 1 byte): the ANSI code page.
// A unit is a byte for ANSI and UTF-8 and two bytes for UTF-16LE; a
// trailing half unit is never read. Malformed UTF-8 loses its broken
// sequences. Both are reported once per loaded text ("[OV]").
//
// Separators (initially comma, semicolon, bar, tab and space) end words;
// CR and LF end words and lines. Bytes above 0x7F of ANSI and UTF-8 text
// are never separators.
class TextReader : public NamedByteBuffer {
 public:
  TextReader() = default;

  void SetSeparators(StringPtr separators) { mSeparators = separators.Str(); }
  const String& Separators() const { return mSeparators; }
  // Skipping blanks (before a token or a line) stops right after the first
  // LF when set, so an empty line reads as nothing.
  void SetStopAtLineEnd(_bool stop) { mStopAtLineEnd = stop ? 1 : 0; }
  _bool StopsAtLineEnd() const { return mStopAtLineEnd != 0; }

  // The detected encoding and the length of its byte-order mark.
  _long Encoding();
  _dword HeaderLength();

  // True when there is no data or only CR, LF and separators are left.
  _bool IsAtEnd();
  // Skips separators and reads up to the next CR, LF or separator. At the
  // end: "" and false; on a line end: false and out unchanged.
  _bool ReadWord(String& out);
  // As ReadWord after skipping blanks (CR, LF, separators) first.
  _bool ReadToken(String& out);
  // Skips blanks and reads up to the next CR or LF. At the end, or on an
  // empty line when stopping at line ends: "" and false.
  _bool ReadLine(String& out);
  // Everything after the cursor; "" and false at the end.
  _bool ReadRest(String& out);
  // The next n units (fewer when the text ends first). n = 0, or nothing
  // left: "" and false.
  _bool ReadUnits(String& out, _dword n);

 private:
  // Detects the encoding when needed and moves the cursor past the mark.
  void Prepare();
  void Detect();
  _dword UnitSize() const { return mEncoding == _TEXT_UTF16LE ? 2 : 1; }
  // True when a whole unit starts at offset.
  _bool HasUnit(_dword offset) const { return offset <= Size() && Size() - offset >= UnitSize(); }
  _char UnitAt(_dword offset) const;
  _bool IsSeparator(_char unit) const;
  _bool IsLineEnd(_char unit) const { return unit == u'\r' || unit == u'\n'; }
  void SkipSeparators();
  void SkipBlanks();
  // Reads the units from the cursor up to a line end (and a separator with
  // stopAtSeparator); false when there are none.
  _bool ReadUpTo(String& out, _bool stopAtSeparator);
  // A word from the cursor: "" and false at the end.
  _bool ReadWordHere(String& out);
  // Converts the bytes [offset, offset + bytes) into out.
  void Convert(_dword offset, _dword bytes, String& out);

  _long mEncoding = _TEXT_UNKNOWN;
  _dword mHeader = 0;
  _byte mStopAtLineEnd = 0;
  String mSeparators = String(u",;|\t ");
  // The data the encoding was detected for.
  const _byte* mDetectedData = _null;
  _dword mDetectedSize = 0;
};

}  // namespace Orvex
