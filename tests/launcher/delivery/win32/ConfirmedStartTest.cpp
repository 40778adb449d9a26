// A start that the system refuses is no start, and the log says why.

#include "launcher/delivery/win32/ConfirmedStart.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "engine/common/LogCapture.h"

using namespace Orvex;
using namespace Orvex::Testing;

TEST(ConfirmedStartTest, AProgramThatCannotStartIsNoStartAndItsErrorIsLogged) {
  LogCapture log;
  EXPECT_FALSE(StartConfirmed(u"\"C:\\no such folder\\no such program.exe\" /copy x", 1000));
  // The system's own code: a program that is not there.
  EXPECT_EQ(log.trace.Count(u"[MC] Program not started, error 2"), 1u);
}
