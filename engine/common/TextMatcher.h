#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

struct pcre2_real_code_16;

namespace Orvex {

// Options of TextMatcher::Compile.
constexpr _dword _MATCH_CASELESS = 0x1;
// The body as a group repeated one or more times.
constexpr _dword _MATCH_REPEAT = 0x2;
// The match must follow the start of the text or blanks (space, tab).
constexpr _dword _MATCH_BLANK_PREFIX = 0x100;
// The match must precede the end of the text or blanks.
constexpr _dword _MATCH_BLANK_SUFFIX = 0x200;
// The match must follow the start of the text or delimiters (punctuation,
// brackets, digits, blanks and the bullet and middle dot).
constexpr _dword _MATCH_DELIMITER_PREFIX = 0x1000;
// The match must precede the end of the text or delimiters.
constexpr _dword _MATCH_DELIMITER_SUFFIX = 0x2000;
// The text is a literal word whose characters may be separated by any run
// of delimiters ("b.a-d" matches "bad").
constexpr _dword _MATCH_SPACED = 0x4000;

// A regular expression over UTF-16 text (PCRE2, 16-bit code units, UTF
// mode that tolerates invalid surrogates in the subject). Positions are
// code-unit indices. Belongs to one thread at a time.
class TextMatcher {
 public:
  TextMatcher() = default;
  ~TextMatcher() { Discard(); }
  TextMatcher(const TextMatcher&) = delete;
  TextMatcher& operator=(const TextMatcher&) = delete;

  // Builds the expression from text and the options above, discarding any
  // previous one. A pattern that does not compile is logged ("[OV]") and
  // leaves no expression (false).
  _bool Compile(StringPtr text, _dword options = 0);
  _bool IsCompiled() const { return mCode != _null; }

  // Matches from the start of text and stores the start and end of each
  // whole match in starts[i] and ends[i], up to maximum matches, and after
  // the first only with continueFind. Prefix options move a start forward,
  // suffix options move an end back, over delimiter characters. Returns the
  // number of matches stored (0 without an expression).
  _dword Find(StringPtr text, _dword* starts, _dword* ends, _dword maximum, _bool continueFind) const;

 private:
  void Discard();

  pcre2_real_code_16* mCode = _null;
  _dword mOptions = 0;
};

}  // namespace Orvex
