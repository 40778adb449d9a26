// A start that the system refuses, or that never reports in, is no start,
// and the log says why.

#include "launcher/delivery/win32/ConfirmedStart.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/common/LogCapture.h"

using namespace Orvex;
using namespace Orvex::Testing;

TEST(ConfirmedStartTest, AProgramThatCannotStartIsNoStartAndItsErrorIsLogged) {
  LogCapture log;
  EXPECT_FALSE(StartConfirmed(u"\"C:\\no such folder\\no such program.exe\" /copy x", 1000));
  // The system's own code: a program that is not there.
  EXPECT_EQ(log.trace.Count(u"[MC] Program not started, error 2"), 1u);
}

TEST(ConfirmedStartTest, AProgramThatNeverReportsInIsEndedAndIsNoStart) {
  LogCapture log;
  // Notepad runs on and knows nothing of the event.
  EXPECT_FALSE(StartConfirmed(u"notepad.exe", 500));
  ASSERT_EQ(log.trace.Count(u"has not reported in, it is ended"), 1u);
  const std::u16string& line = log.trace.lines.back();
  const size_t at = line.find(u"program ") + 8;
  const DWORD id = DWORD(std::stoul(std::string(line.begin() + at, line.begin() + line.find(u' ', at))));
  HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process != nullptr) {
    // The id may still name the ended process: it has ended.
    EXPECT_EQ(::WaitForSingleObject(process, 0), WAIT_OBJECT_0);
    ::CloseHandle(process);
  }
}
