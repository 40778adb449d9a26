/*
 * Checks that a failed assertion is logged as an error without stopping the program, through the
 * macro and through a direct call to Assert.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/common/Assert.h"
#include "engine/common/LogCapture.h"

using namespace Orvex;

namespace {
// The macro yields the outcome of its check, so a caller can leave early.
int Checked(int value) {
  if (!OV_ASSERT(value > 0)) return -1;
  return value * 2;
}
}  // namespace

// A failed check writes one error line and the caller goes on.
TEST(Assert, FailedCheckReportsOneErrorLineAndContinues) {
  Testing::LogCapture log;
  EXPECT_EQ(-1, Checked(0));
  EXPECT_EQ(4, Checked(2));
  ASSERT_EQ(1u, log.error.lines.size());
  EXPECT_TRUE(log.trace.lines.empty());
  std::u16string line = log.error.lines[0];
  // std::regex matches narrow characters here, so the UTF-16 line is converted first.
  std::string narrow(line.begin(), line.end());
  EXPECT_TRUE(std::regex_match(
      narrow, std::regex(R"(Build Date : [A-Z][a-z]{2} [ 1-3]\d \d{4}\r\nAssertion Failed : value > 0\r\n.*AssertTest\.cpp:\d+)")))
      << narrow;

  // The direct call reports unconditionally, with the given file and line.
  Assert(u"size != 0", u"File.cpp", 42);
  ASSERT_EQ(2u, log.error.lines.size());
  EXPECT_EQ(log.error.lines[1].substr(0, 13), u"Build Date : ");
  EXPECT_NE(std::u16string::npos, log.error.lines[1].find(u"\r\nAssertion Failed : size != 0\r\nFile.cpp:42"));
}
