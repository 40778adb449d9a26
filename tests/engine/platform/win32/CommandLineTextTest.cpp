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
std::vector<std::wstring> ParsedArguments(const std::wstring& commandLine) {
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(commandLine.c_str(), &count);
  std::vector<std::wstring> result;
  for (int i = 1; args != nullptr && i < count; ++i) result.push_back(args[i]);
  ::LocalFree(args);
  return result;
}

}  // namespace

TEST(CommandLineText, SplitDropsQuotesAndEmptyTokens) {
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
  for (const Case& c : cases) EXPECT_EQ(CommandLineText::Split(E(c.text)), c.tokens) << c.text;
}

TEST(CommandLineText, QuotedArgumentsReadBackUnchanged) {
  const std::vector<std::wstring> arguments = {
      L"plain", L"with blank", L"", L"trailing\\", L"C:\\dir with blank\\", L"say \"hi\"",
      L"back\\\"quote", L"\\\\server\\share\\", L"tab\there", L"Ω 测试"};
  std::wstring commandLine = L"\"C:\\program.exe\"";
  for (const std::wstring& argument : arguments) {
    commandLine += L" ";
    CommandLineText::AppendQuoted(commandLine, argument);
  }
  EXPECT_EQ(ParsedArguments(commandLine), arguments);
}

TEST(CommandLineText, ShellCommandQuotesTheFileAndEachParameter) {
  std::wstring file;
  std::wstring parameters;
  ASSERT_TRUE(CommandLineText::ShellCommand(u"\"C:\\Program Files\\Game\\run.exe\" -a \"x y\"", file, parameters));
  EXPECT_EQ(file, L"\"C:\\Program Files\\Game\\run.exe\"");
  EXPECT_EQ(parameters, L" \"-a\" \"x y\"");
  EXPECT_FALSE(CommandLineText::ShellCommand(u" \t", file, parameters));
}

TEST(CommandLineText, ProgramCommandQuotesThePath) {
  std::wstring out;
  ASSERT_TRUE(CommandLineText::ProgramCommand(u"C:\\Program Files\\mc.exe", u"", out));
  EXPECT_EQ(out, L"\"C:\\Program Files\\mc.exe\" ");
  ASSERT_TRUE(CommandLineText::ProgramCommand(u"C:\\mc.exe", u"/noshortcut -s", out));
  EXPECT_EQ(out, L"\"C:\\mc.exe\" /noshortcut -s");
  // A quote would close the path early and turn the rest into arguments.
  EXPECT_FALSE(CommandLineText::ProgramCommand(u"C:\\x\" evil.exe", u"", out));
}
