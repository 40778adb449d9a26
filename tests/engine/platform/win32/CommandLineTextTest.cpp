/*
 * Checks both directions of command line handling: splitting text into tokens, and building text
 * whose quoting survives being read back. Split is compared with literal token lists, while
 * AppendQuoted is judged by a round trip through CommandLineToArgvW, so the system's own escaping
 * rules decide. The two command builders are compared character by character, blanks included, and
 * must refuse input that gives no usable command.
 */
#include "engine/platform/win32/CommandLineText.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include "engine/platform/win32/PlatformTestSupport.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

// The arguments a started program reads back from a command line, through
// the system's own parser.
std::vector<std::wstring> ParsedArguments(const String& commandLine) {
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(reinterpret_cast<const wchar_t*>(commandLine.Str()), &count);
  std::vector<std::wstring> result;
  // Argument 0 is the program path, so the copy starts at 1. A null result of the parser gives an
  // empty list.
  for (int i = 1; args != nullptr && i < count; ++i) result.push_back(args[i]);
  ::LocalFree(args);
  return result;
}

std::wstring W(const String& text) { return reinterpret_cast<const wchar_t*>(text.Str()); }

std::vector<std::wstring> Tokens(const Array<String>& tokens) {
  std::vector<std::wstring> result;
  for (_dword i = 0; i < tokens.Count(); ++i) result.push_back(W(tokens[i]));
  return result;
}

}  // namespace

TEST(CommandLineText, SplitDropsQuotesAndEmptyTokens) {
  // Quotes only keep blanks from splitting; they do not end a token. So ab"c d"e stays one token,
  // abc de, and a quote left open takes the rest of the text.
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> tokens;
  } cases[] = {
      {L"x \"y z\"", {L"x", L"y z"}},
      {L"  a\tb  ", {L"a", L"b"}},
      {L"\"\" a \"\"", {L"a"}},
      {L"ab\"c d\"e", {L"abc de"}},
      {L"\"unterminated quote", {L"unterminated quote"}},
      {L"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(CommandLineText::Split(E(c.text))), c.tokens) << c.text;
}

TEST(CommandLineText, QuotedArgumentsReadBackUnchanged) {
  // Backslashes are special only in front of a quote: the one ending "C:\dir with blank\" would
  // escape the closing quote if it were not doubled. The empty argument would vanish without a
  // pair of quotes.
  const std::vector<std::wstring> arguments = {
      L"plain", L"with blank", L"", L"trailing\\", L"C:\\dir with blank\\", L"say \"hi\"",
      L"back\\\"quote", L"\\\\server\\share\\", L"tab\there", L"Ω 测试"};
  String commandLine(u"\"C:\\program.exe\"");
  for (const std::wstring& argument : arguments) {
    commandLine += u" ";
    CommandLineText::AppendQuoted(commandLine, E(argument));
  }
  EXPECT_EQ(ParsedArguments(commandLine), arguments);
}

TEST(CommandLineText, ShellCommandQuotesTheFileAndEachParameter) {
  String file;
  String parameters;
  ASSERT_TRUE(CommandLineText::ShellCommand(u"\"C:\\Program Files\\Game\\run.exe\" -a \"x y\"", file, parameters));
  EXPECT_EQ(W(file), L"\"C:\\Program Files\\Game\\run.exe\"");
  // Every parameter follows a blank and is quoted, even -a, which would not need it.
  EXPECT_EQ(W(parameters), L" \"-a\" \"x y\"");
  // Blanks alone give no token that could be the file.
  EXPECT_FALSE(CommandLineText::ShellCommand(u" \t", file, parameters));
}

TEST(CommandLineText, ProgramCommandQuotesThePath) {
  String out;
  ASSERT_TRUE(CommandLineText::ProgramCommand(u"C:\\Program Files\\mc.exe", u"", out));
  EXPECT_EQ(W(out), L"\"C:\\Program Files\\mc.exe\" ");
  ASSERT_TRUE(CommandLineText::ProgramCommand(u"C:\\mc.exe", u"/noshortcut -s", out));
  EXPECT_EQ(W(out), L"\"C:\\mc.exe\" /noshortcut -s");
  // A quote would close the path early and turn the rest into arguments.
  EXPECT_FALSE(CommandLineText::ProgramCommand(u"C:\\x\" evil.exe", u"", out));
}
