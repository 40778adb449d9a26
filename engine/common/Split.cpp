/*
 * Cuts a text into an array of strings, either at a set of division characters or by command-line
 * quoting rules. Both functions clear the output before they read the text, so the text must not
 * point into a string held by that array.
 */
#include "engine/common/Split.h"

#include "engine/common/Assert.h"

namespace Orvex {

namespace {

_bool InSet(_char c, StringPtr set) {
  for (const _char* s = set.Str(); *s != 0; ++s) {
    if (*s == c) return _true;
  }
  return _false;
}

String Trimmed(const _char* start, _dword length, StringPtr trim) {
  while (length != 0 && InSet(*start, trim)) {
    ++start;
    --length;
  }
  while (length != 0 && InSet(start[length - 1], trim)) --length;
  return String(start, length);
}

}  // namespace

void Split(StringPtr text, Array<String>& output, StringPtr division, StringPtr trim) {
  output.Clear();
  if (!OV_ASSERT_TEXT(!division.IsEmpty(), u"division != L\"\"")) return;
  const _char* piece = _null;  // start of the pending piece
  const _char* c = text.Str();
  for (; *c != 0; ++c) {
    if (!InSet(*c, division)) {
      if (piece == _null) piece = c;
      continue;
    }
    output.Add(piece == _null ? String() : Trimmed(piece, _dword(c - piece), trim));
    piece = _null;
  }
  if (piece == _null) {
    output.Add(String());
    return;
  }
  // With "," as division and " " as trim, "a, " gives just "a", while "a," has no pending piece
  // and gives "a" and "".
  String last = Trimmed(piece, _dword(c - piece), trim);
  if (!last.IsEmpty()) output.Add(last);
}

void SplitCommandLine(StringPtr text, Array<String>& output) {
  output.Clear();
  String token;
  _bool quoted = _false;
  // Units are taken over in runs: a run ends at a quote or a blank.
  const _char* run = text.Str();
  const _char* c = run;
  for (;; ++c) {
    const _bool blank = !quoted && (*c == u' ' || *c == u'\t');
    if (*c != 0 && *c != u'"' && !blank) continue;
    // A quote ends the run but not the token, so a"b c"d becomes the single token ab cd. The final
    // NUL passes through here too, which delivers the last token even when a quote is left open.
    token.Append(run, _dword(c - run));
    run = c + 1;
    if (*c == u'"') {
      quoted = !quoted;
      continue;
    }
    if (!token.IsEmpty()) output.Add(token);
    token = String();
    if (*c == 0) break;
  }
}

}  // namespace Orvex
