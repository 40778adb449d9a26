#include "engine/common/IniValue.h"

namespace Orvex {

namespace {

const _char kBlanks[] = u" \t\r\n";

// The key of an entry line and where its value starts (just after the
// '='); false for a line that is no entry.
_bool ParseEntry(const String& line, String& key, _dword& valueStart) {
  const _char first = line[0];
  if (first == u'"' || first == u'\'') {
    const _char* text = line.Str();
    _dword open = 0;
    while (text[open] == first) ++open;
    _dword close = open;
    while (text[close] != 0 && text[close] != first) ++close;
    if (text[close] == 0) return _false;
    key = line.SubString(open, close - open);
    _dword equal = close + 1;
    while (text[equal] == u' ' || text[equal] == u'\t' || text[equal] == u'\r' || text[equal] == u'\n') ++equal;
    if (text[equal] != u'=') return _false;
    valueStart = equal + 1;
    return _true;
  }
  const _long equal = line.IndexOf(u'=');
  if (equal < 0) return _false;
  key = line.SubString(0, _dword(equal));
  key.TrimRight(kBlanks);
  valueStart = _dword(equal) + 1;
  return _true;
}

_bool Lookup(TextReader& reader, StringPtr section, StringPtr key, String& value) {
  reader.SetCursor(0);
  _bool entered = _false;
  String line;
  while (reader.ReadLine(line)) {
    line.Trim(kBlanks);
    if (line.IsEmpty() || line[0] == u';') continue;
    if (line[0] == u'[' && line[line.Length() - 1] == u']') {
      if (entered) return _false;
      line.TrimCharLeft(u'[');
      line.TrimCharRight(u']');
      entered = String::Compare(line, section, _false) == 0;
      continue;
    }
    if (!entered) continue;
    String name;
    _dword valueStart = 0;
    if (!ParseEntry(line, name, valueStart)) continue;
    if (String::Compare(name, key, _false) != 0) continue;
    String found = line.SubString(valueStart);
    found.Trim(kBlanks);
    found.TrimCharLeft(u'=');
    found.Trim(kBlanks);
    value = found;
    return _true;
  }
  return _false;
}

}  // namespace

_bool IniValue(TextReader& reader, StringPtr section, StringPtr key, String& value) {
  // Lines are read with blanks as the only separators and without stopping
  // at empty lines: a comment's ';' must stay at the start of its line, and
  // an empty line must not end the search.
  const String separators = reader.Separators();
  const _bool stop = reader.StopsAtLineEnd();
  reader.SetSeparators(u" \t");
  reader.SetStopAtLineEnd(_false);
  const _bool found = Lookup(reader, section, key, value);
  reader.SetSeparators(separators);
  reader.SetStopAtLineEnd(stop);
  return found;
}

}  // namespace Orvex
