/*
 * Turns a text and option bits into one PCRE2 expression, then runs it over a subject and reports
 * where it matched. Compile wraps the body in edge groups that consume the blanks or delimiters
 * around it, and keeps the options. Find reads those same options to cut the consumed edges off
 * again, so the two must stay in step. Compile has to succeed before Find can report a match, and
 * each new Compile drops the earlier expression even if it then fails.
 */
#include "engine/common/TextMatcher.h"

#include <pcre2.h>

#include "engine/common/Print.h"
#include "engine/common/String.h"

namespace Orvex {

namespace {

// D: punctuation, brackets, digits, blanks, the bullet and the middle dot.
const _char kDelimiterClass[] =
    uR"([/\\\x{2022}\x{B7}.,:;"'~!@#$%\^*?\x{2B}-\x{3D}|\t <>()\[\]{}0-9])";
// B: space and tab.
const _char kBlankClass[] = u"[ \\t]";

// What a prefix or suffix option trims off a match's ends.
_bool IsTrimmed(_char c) {
  // ASCII letters, '&', '_' and the backquote are not in these ranges, so trimming stops at them.
  return c == u'\t' || c == u' ' || (c >= 0x21 && c <= 0x25) || (c >= 0x27 && c <= 0x40) ||
         (c >= 0x5B && c <= 0x5E) || (c >= 0x7B && c <= 0x7E);
}

_bool IsHighSurrogate(_char c) { return c >= 0xD800 && c <= 0xDBFF; }
_bool IsLowSurrogate(_char c) { return c >= 0xDC00 && c <= 0xDFFF; }

_bool IsAsciiAlphanumeric(_char c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The text as a literal word whose characters may be parted by delimiters.
void AppendSpacedWord(String& pattern, StringPtr text) {
  const _dword length = text.Length();
  for (_dword i = 0; i < length; ++i) {
    const _char c = text[i];
    // A backslash before an ASCII non-alphanumeric makes it literal in PCRE2, while before a
    // letter or digit it could start an escape such as \d. Hence only the former are escaped.
    if (c < 0x80 && !IsAsciiAlphanumeric(c)) pattern += u'\\';
    pattern += c;
    // A surrogate pair is one character: nothing goes between its halves.
    if (IsHighSurrogate(c) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
      pattern += text[++i];
    }
    // No class follows the last character, so the word ends exactly on it and "ab" becomes a,
    // class, *, b.
    if (i + 1 < length) {
      pattern += kDelimiterClass;
      pattern += u'*';
    }
  }
}

// The anchor lets the edge match without consuming anything, and the plus takes a whole run of
// characters. With both blank options, "cat" in "a cat b" first matches units 1 to 6, blanks
// included, and Find trims that to 2 to 5.
void AppendEdgeGroup(String& pattern, const _char* anchor, const _char* charClass) {
  pattern += u"(?:";
  pattern += anchor;
  pattern += u'|';
  pattern += charClass;
  pattern += u")+";
}

}  // namespace

// Freeing a null code does nothing in PCRE2, so this also works on a matcher that never compiled.
void TextMatcher::Discard() {
  pcre2_code_free_16(mCode);
  mCode = _null;
  mOptions = 0;
}

_bool TextMatcher::Compile(StringPtr text, _dword options) {
  Discard();
  String pattern;
  if (options & _MATCH_DELIMITER_PREFIX) AppendEdgeGroup(pattern, u"^", kDelimiterClass);
  if (options & _MATCH_BLANK_PREFIX) AppendEdgeGroup(pattern, u"^", kBlankClass);
  if (options & _MATCH_REPEAT) pattern += u"(?:";
  if (options & _MATCH_SPACED) {
    AppendSpacedWord(pattern, text);
  } else {
    // Here the text goes in unescaped, as regular expression syntax.
    pattern += text.Str();
  }
  if (options & _MATCH_REPEAT) pattern += u")+";
  if (options & _MATCH_DELIMITER_SUFFIX) AppendEdgeGroup(pattern, u"$", kDelimiterClass);
  if (options & _MATCH_BLANK_SUFFIX) AppendEdgeGroup(pattern, u"$", kBlankClass);

  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (options & _MATCH_CASELESS) flags |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  mCode = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.Str()), pattern.Length(), flags, &error,
                           &errorOffset, _null);
  if (mCode == _null) {
    PCRE2_UCHAR16 message[256];
    if (pcre2_get_error_message_16(error, message, 256) < 0) message[0] = 0;
    PrintTraceAndError(u"[OV] Text pattern \"%ls\" does not compile at %d: %ls", text.Str(), _long(errorOffset),
                       reinterpret_cast<const _char*>(message));
    return _false;
  }
  // Stored only on success; after a failure the options stay 0 as Discard left them.
  mOptions = options;
  return _true;
}

_dword TextMatcher::Find(StringPtr text, _dword* starts, _dword* ends, _dword maximum, _bool continueFind) const {
  if (mCode == _null || starts == _null || ends == _null || maximum == 0) return 0;
  // Sized from the pattern, so the offset vector has room for every group it captures.
  pcre2_match_data_16* data = pcre2_match_data_create_from_pattern_16(mCode, _null);
  if (data == _null) {
    PrintTraceAndError(u"[OV] Text pattern: no memory for a match");
    return 0;
  }
  const _char* subject = text.Str();
  const _dword length = text.Length();
  const _bool trimStart = (mOptions & (_MATCH_BLANK_PREFIX | _MATCH_DELIMITER_PREFIX)) != 0;
  const _bool trimEnd = (mOptions & (_MATCH_BLANK_SUFFIX | _MATCH_DELIMITER_SUFFIX)) != 0;
  _dword count = 0;
  PCRE2_SIZE offset = 0;
  // An offset equal to length is still tried, because an empty match can sit at the very end.
  // Stepping past that one makes offset length + 1 and ends the loop.
  while (count < maximum && offset <= length) {
    const int rc = pcre2_match_16(mCode, reinterpret_cast<PCRE2_SPTR16>(subject), length, offset, 0, data, _null);
    if (rc < 0) {
      if (rc != PCRE2_ERROR_NOMATCH) {
        PCRE2_UCHAR16 message[256];
        if (pcre2_get_error_message_16(rc, message, 256) < 0) message[0] = 0;
        PrintTraceAndError(u"[OV] Text pattern match stopped: %ls", reinterpret_cast<const _char*>(message));
      }
      break;
    }
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer_16(data);
    _dword start = _dword(vector[0]);
    // A \K inside a lookahead can put the start behind the end; such a match is treated as empty
    // at its start.
    _dword end = vector[1] < vector[0] ? start : _dword(vector[1]);
    // The next search starts after the match; an empty match steps over
    // one character so the search moves on.
    PCRE2_SIZE next = end;
    // This uses the untrimmed end, so the trimming below does not affect where the next search
    // begins.
    if (end == start) {
      next = end + 1;
      if (end < length && IsHighSurrogate(subject[end]) && end + 1 < length && IsLowSurrogate(subject[end + 1])) {
        ++next;
      }
    }
    if (trimStart) {
      while (start < end && IsTrimmed(subject[start])) ++start;
    }
    if (trimEnd) {
      while (end > start && IsTrimmed(subject[end - 1])) --end;
    }
    starts[count] = start;
    ends[count] = end;
    ++count;
    if (!continueFind) break;
    offset = next;
  }
  // Every way out of the loop comes through here, so the match data is freed and matches found
  // before an error are still returned.
  pcre2_match_data_free_16(data);
  return count;
}

}  // namespace Orvex
