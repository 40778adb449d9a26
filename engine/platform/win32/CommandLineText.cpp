#include "engine/platform/win32/CommandLineText.h"

namespace Orvex {

Array<String> CommandLineText::Split(StringPtr text) {
  Array<String> tokens;
  String token;
  _bool quoted = _false;
  const _char* p = text.Str();
  while (*p != 0) {
    // The run up to the next quote or (outside quotes) blank belongs to the token.
    const _char* run = p;
    while (*p != 0 && *p != u'"' && (quoted || (*p != u' ' && *p != u'\t'))) ++p;
    token.Append(run, _dword(p - run));
    if (*p == u'"') {
      quoted = !quoted;
      ++p;
    } else if (*p != 0) {
      if (!token.IsEmpty()) tokens.Add(token);
      token = String();
      ++p;
    }
  }
  if (!token.IsEmpty()) tokens.Add(token);
  return tokens;
}

void CommandLineText::AppendQuoted(String& out, StringPtr argument) {
  out.Append(u'"');
  _dword backslashes = 0;
  for (const _char* p = argument.Str(); *p != 0; ++p) {
    if (*p == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before an embedded quote are doubled, and the quote escaped.
    const _dword escapes = (*p == u'"') ? backslashes * 2 + 1 : backslashes;
    for (_dword i = 0; i < escapes; ++i) out.Append(u'\\');
    backslashes = 0;
    out.Append(*p);
  }
  // Trailing backslashes stand before the closing quote: double them.
  for (_dword i = 0; i < backslashes * 2; ++i) out.Append(u'\\');
  out.Append(u'"');
}

_bool CommandLineText::ProgramCommand(StringPtr program, StringPtr arguments, String& out) {
  const String path(program);
  if (path.IndexOf(u'"') >= 0) return _false;
  out = u"\"";
  out += path;
  out += u"\" ";
  out += arguments.Str();
  // A text cut short by exhausted memory would start something else.
  return out.Length() == path.Length() + 3 + arguments.Length();
}

_bool CommandLineText::ShellCommand(StringPtr commandLine, String& file, String& parameters) {
  const Array<String> tokens = Split(commandLine);
  file = String();
  parameters = String();
  if (tokens.IsEmpty()) return _false;
  // The program path is quoted as it is: no file name holds a quote, and the
  // shell does not apply argument escapes to it.
  file = u"\"";
  file += tokens[0];
  file += u"\"";
  for (_dword i = 1; i < tokens.Count(); ++i) {
    parameters.Append(u' ');
    AppendQuoted(parameters, tokens[i]);
  }
  return _true;
}

}  // namespace Orvex
