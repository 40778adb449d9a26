#include "engine/platform/win32/CommandLineText.h"

#include "engine/platform/win32/WideText.h"

namespace Orvex {

std::vector<std::wstring> CommandLineText::Split(StringPtr text) {
  std::vector<std::wstring> tokens;
  std::wstring token;
  bool quoted = false;
  for (const _char* p = text.Str(); *p != 0; ++p) {
    const wchar_t c = static_cast<wchar_t>(*p);
    if (c == L'"') {
      quoted = !quoted;
    } else if ((c == L' ' || c == L'\t') && !quoted) {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token.push_back(c);
    }
  }
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

void CommandLineText::AppendQuoted(std::wstring& out, const std::wstring& argument) {
  out.push_back(L'"');
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // Every backslash before an embedded quote is doubled, and the quote escaped.
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  // Trailing backslashes stand before the closing quote: double them.
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
}

bool CommandLineText::ProgramCommand(StringPtr program, StringPtr arguments, std::wstring& out) {
  const std::wstring path(Wide(program.Str()));
  if (path.find(L'"') != std::wstring::npos) return false;
  out.clear();
  out.reserve(path.size() + arguments.Length() + 3);
  out.push_back(L'"');
  out.append(path);
  out.append(L"\" ");
  out.append(Wide(arguments.Str()));
  return true;
}

bool CommandLineText::ShellCommand(StringPtr commandLine, std::wstring& file, std::wstring& parameters) {
  const std::vector<std::wstring> tokens = Split(commandLine);
  file.clear();
  parameters.clear();
  if (tokens.empty()) return false;
  // The program path is quoted as it is: no file name holds a quote, and the
  // shell does not apply argument escapes to it.
  file = L"\"" + tokens[0] + L"\"";
  for (size_t i = 1; i < tokens.size(); ++i) {
    parameters.push_back(L' ');
    AppendQuoted(parameters, tokens[i]);
  }
  return true;
}

}  // namespace Orvex
