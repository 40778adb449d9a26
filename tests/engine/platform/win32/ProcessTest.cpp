/*
 * Checks how Process starts programs by letting a real child say what it received. The fixture
 * copies the helper into a scratch directory and sets environment variables that the child
 * inherits. A test then calls one of the start methods, Wait reads back the child's report and
 * Values picks out one key to compare. A report stays until the fixture is destroyed, so a second
 * helper start in one test could be answered by the first one's report.
 */
#include "engine/platform/win32/Process.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/win32/PlatformTestSupport.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

// Every start here runs the helper program, which reports its directory,
// environment markers and arguments to the file named by ORVEX_HELPER_OUT.
class ProcessTest : public ::testing::Test {
 protected:
  ProcessTest()
      : mDirectory(L"process Ω 测试"),
        mMicro(L"[MICRO-CLIENT]", L"00000001"),
        mTavrine(L"[TAVRINE]", L"00000000"),
        mOut(L"ORVEX_HELPER_OUT", mDirectory / L"report.txt") {
    mHelper = PlaceHelper(mDirectory.Path(), L"helper Ω.exe");
  }

  // Blocks until the report is complete. After the timeout it returns an empty map, so a child
  // that never ran shows up as a failed comparison.
  Report Wait() { return WaitForReport(mDirectory / L"report.txt"); }

  // Must stay the first member: mOut builds its value from this path, and members are initialised
  // in declaration order.
  ScratchDirectory mDirectory;
  ScopedVariable mMicro;
  ScopedVariable mTavrine;
  ScopedVariable mOut;
  std::wstring mHelper;
};

const std::vector<std::wstring> kNone;

// Returns a reference into the report, or to kNone for an absent key. Passing Wait() directly
// works because the temporary report lives until the whole comparison is done; a reference kept
// beyond that statement would dangle.
const std::vector<std::wstring>& Values(const Report& report, const wchar_t* key) {
  auto it = report.find(key);
  return it == report.end() ? kNone : it->second;
}

}  // namespace

TEST_F(ProcessTest, StartRunsInRequestedDirectoryWithMarkers) {
  ScratchDirectory work(L"work Ω dir");
  const std::wstring commandLine = L"\"" + mHelper + L"\" first \"second arg\"";
  ASSERT_TRUE(Process::Start(E(commandLine), E(work.Path())));
  const Report report = Wait();
  EXPECT_EQ(Values(report, L"cwd"), std::vector<std::wstring>{work.Path()});
  EXPECT_EQ(Values(report, L"micro"), std::vector<std::wstring>{L"00000001"});
  EXPECT_EQ(Values(report, L"tavrine"), std::vector<std::wstring>{L"00000000"});
  // The extra parentheses keep the macro from taking the comma inside the braces as an argument
  // separator.
  EXPECT_EQ(Values(report, L"arg"), (std::vector<std::wstring>{L"first", L"second arg"}));
}

TEST_F(ProcessTest, StartWithoutDirectoryKeepsTheCallersDirectory) {
  ASSERT_TRUE(Process::Start(E(L"\"" + mHelper + L"\""), u""));
  EXPECT_EQ(Values(Wait(), L"cwd"), std::vector<std::wstring>{CurrentDirectory()});
}

TEST_F(ProcessTest, StartFailsWithoutProgramOrDirectory) {
  const std::wstring quoted = L"\"" + mHelper + L"\"";
  EXPECT_FALSE(Process::Start(u"", u""));
  EXPECT_FALSE(Process::Start(E(L"\"" + (mDirectory / L"missing.exe") + L"\""), u""));
  // The program exists here, so the missing working directory alone must make the start fail.
  EXPECT_FALSE(Process::Start(E(quoted), E(mDirectory / L"missing directory")));
  EXPECT_FALSE(FileExists(mDirectory / L"report.txt"));
}

TEST_F(ProcessTest, StartProgramQuotesThePathAndKeepsTheArguments) {
  // Unquoted, the blank in the path would split it into a program "...\helper"
  // and an argument "Ω.exe".
  ASSERT_TRUE(Process::StartProgram(E(mHelper), u"-a \"x y\"", E(mDirectory.Path())));
  const Report report = Wait();
  EXPECT_EQ(Values(report, L"arg"), (std::vector<std::wstring>{L"-a", L"x y"}));
  EXPECT_EQ(Values(report, L"cwd"), std::vector<std::wstring>{mDirectory.Path()});
}

TEST_F(ProcessTest, StartProgramFindsBareNamesOnlyInTheSystemDirectory) {
  // Destroyed at the end of the test body, before the fixture removes its directory, which Windows
  // refuses while it is a process's current directory.
  CurrentDirectoryKeeper keep;
  PlaceHelper(mDirectory.Path(), L"orvex_planted.exe");
  ::SetCurrentDirectoryW(mDirectory.Path().c_str());
  // A program of that name in the current directory is never started.
  EXPECT_FALSE(Process::StartProgram(u"orvex_planted.exe", u"", u""));
  EXPECT_TRUE(Process::StartProgram(u"cmd.exe", u"/c exit 0", u""));
  EXPECT_FALSE(Process::StartProgram(u"", u"", u""));
  EXPECT_FALSE(Process::StartProgram(E(L"C:\\a\"b.exe"), u"", u""));
}

TEST_F(ProcessTest, RunPassesTheParameters) {
  ASSERT_TRUE(Process::Run(E(mHelper), u"-x \"a b\""));
  EXPECT_EQ(Values(Wait(), L"arg"), (std::vector<std::wstring>{L"-x", L"a b"}));
}

TEST_F(ProcessTest, RunOfAMissingFileFailsQuietly) {
  EXPECT_FALSE(Process::Run(E(mDirectory / L"missing.exe"), u""));
  EXPECT_FALSE(Process::Run(u"", u""));
}

TEST_F(ProcessTest, OpenCommandLineQuotesTheProgramAndEveryParameter) {
  // The program path and an argument with blanks, and an argument whose
  // trailing backslash must not swallow the closing quote.
  const std::wstring commandLine = L"\"" + mHelper + L"\" -a \"x y\" \"C:\\some dir\\\"";
  // A child reads \" as a literal quote, so the last argument arrives intact only if its backslash
  // is doubled when it is quoted again.
  ASSERT_TRUE(Process::OpenCommandLine(E(commandLine)));
  EXPECT_EQ(Values(Wait(), L"arg"), (std::vector<std::wstring>{L"-a", L"x y", L"C:\\some dir\\"}));
}

TEST_F(ProcessTest, OpenCommandLineWithoutTokenIsReportedAndFails) {
  Testing::LogCapture log;
  EXPECT_FALSE(Process::OpenCommandLine(u""));
  EXPECT_FALSE(Process::OpenCommandLine(u" \t \"\" "));
  // One assertion for each of the two calls: blanks and an empty pair of quotes yield no token
  // either.
  EXPECT_EQ(log.error.Count(u"Assertion Failed : IsIndexValid( index )"), 2u);
}

TEST_F(ProcessTest, RunElevatedStartsTheProgram) {
  ASSERT_TRUE(Process::RunElevated(E(mHelper), u"elevated"));
  EXPECT_EQ(Values(Wait(), L"arg"), std::vector<std::wstring>{L"elevated"});
}

// Versions 5 and 6 are the two sides of the boundary: the runas verb asks for elevation from
// Windows Vista (6.0) on.
TEST(ProcessElevation, VerbFollowsTheMajorVersion) {
  EXPECT_EQ(std::u16string(Process::ElevationVerb(5)), u"open");
  EXPECT_EQ(std::u16string(Process::ElevationVerb(6)), u"runas");
  EXPECT_EQ(std::u16string(Process::ElevationVerb(10)), u"runas");
}
