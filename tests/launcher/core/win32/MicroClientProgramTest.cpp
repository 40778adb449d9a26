/*
 * Runs the built launcher as a child process, once collecting its output and once under a
 * debugger, and checks its exit code and the texts it sends to the debugger.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "launcher/core/win32/ChildProcess.h"

using namespace Orvex::Testing;

namespace {
// Quoted because this is a command line: a build path with spaces must stay one argument.
std::wstring MicroClient() { return L"\"" + BuildPath(ORVEX_BINARY_DIR "/micro-client.exe") + L"\""; }
}  // namespace

TEST(MicroClientProgram, ExitsWithZeroAfterANormalRun) {
  ProcessResult run = RunCollectingOutput(MicroClient());
  ASSERT_TRUE(run.started);
  EXPECT_EQ(0u, run.exitCode);
}

// Without a log sink the start-up line reaches the debugger output as three
// outputs: timestamp, message, end of line.
TEST(MicroClientProgram, StartupLineReachesTheDebuggerOutput) {
  ProcessResult run = RunUnderDebugger(MicroClient());
  ASSERT_TRUE(run.started);
  EXPECT_EQ(0u, run.exitCode);
  size_t at = 0;
  while (at < run.debugTexts.size() && run.debugTexts[at] != L"[MC] Micro-client started") ++at;
  ASSERT_LT(at, run.debugTexts.size()) << "debug outputs seen: " << run.debugTexts.size();
  // With the message at index 0, at - 1 would wrap round, since size_t is unsigned.
  ASSERT_GE(at, 1u);
  ASSERT_LT(at + 1, run.debugTexts.size());
  EXPECT_TRUE(std::regex_match(run.debugTexts[at - 1], std::wregex(LR"(\d{4}/\d{2}/\d{2}-\d{2}:\d{2}:\d{2} )")));
  EXPECT_EQ(L"\r\n", run.debugTexts[at + 1]);
}
