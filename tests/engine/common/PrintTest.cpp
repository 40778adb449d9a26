#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/common/LogCapture.h"
#include "engine/common/Print.h"
#include "engine/common/StdoutCapture.h"

using namespace Orvex;
using Orvex::Testing::LogCapture;

namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

const std::regex kTimestamp(R"(\d{4}/\d{2}/\d{2}-\d{2}:\d{2}:\d{2} )");

}  // namespace

// Without a sink a line reaches the debugger output as three outputs:
// timestamp, message, end of line.
TEST(Print, WithoutSinkLineGoesToDebuggerOutputInThreeParts) {
  LogCapture log;
  log.RemoveSinks();
  SetPrintTimestamps(_true);
  EXPECT_TRUE(PrintTrace(u"[KL] started %ls %d", u"engine", 3));
  ASSERT_EQ(3u, log.debug.size());
  EXPECT_TRUE(std::regex_match(Narrow(log.debug[0]), kTimestamp)) << Narrow(log.debug[0]);
  EXPECT_EQ(u"[KL] started engine 3", log.debug[1]);
  EXPECT_EQ(u"\r\n", log.debug[2]);

  log.debug.clear();
  SetPrintTimestamps(_false);
  SetPrintNewline(_false);
  PrintError(u"[KL] bare");
  ASSERT_EQ(1u, log.debug.size());
  EXPECT_EQ(u"[KL] bare", log.debug[0]);
}

// With a sink: the timestamp fragment without end of line, then the message
// with the newline switch as flag; disabled printing does nothing.
TEST(Print, SinkReceivesTimestampThenMessage) {
  LogCapture log;
  SetPrintTimestamps(_true);
  PrintTrace(u"[MC] value %.8x", 1u);
  ASSERT_EQ(1u, log.trace.lines.size());
  ASSERT_EQ(2u, log.trace.fragments.size());
  EXPECT_TRUE(std::regex_match(Narrow(log.trace.fragments[0]), kTimestamp));
  EXPECT_EQ(u"[MC] value 00000001", log.trace.fragments[1]);
  EXPECT_TRUE(log.error.fragments.empty());

  SetPrintNewline(_false);
  PrintError(u"[MC] open");
  EXPECT_TRUE(log.error.lines.empty());
  EXPECT_EQ(2u, log.error.fragments.size());

  SetPrintEnabled(_false);
  EXPECT_FALSE(PrintTrace(u"[MC] silent"));
  EXPECT_FALSE(PrintError(u"[MC] silent"));
  EXPECT_EQ(2u, log.trace.fragments.size());
  EXPECT_EQ(2u, log.error.fragments.size());
  EXPECT_TRUE(log.debug.empty());
}

TEST(Print, MessageIsCutAt8191Units) {
  LogCapture log;
  std::u16string longText(10000, u'x');
  PrintTrace(u"%ls", longText.c_str());
  ASSERT_EQ(1u, log.trace.lines.size());
  EXPECT_EQ(std::u16string(8191, u'x'), log.trace.lines[0]);
}

// An error-class report reaches each distinct sink once.
TEST(Print, TraceAndErrorReachEachDistinctSinkOnce) {
  LogCapture log;
  EXPECT_FALSE(SameLogSinks());
  PrintTraceAndError(u"[LS] failed %d", 7);
  EXPECT_EQ(1u, log.trace.Count(u"[LS] failed 7"));
  EXPECT_EQ(1u, log.error.Count(u"[LS] failed 7"));

  log.ShareOneSink();
  EXPECT_TRUE(SameLogSinks());
  PrintTraceAndError(u"[LS] once %d", 8);
  EXPECT_EQ(1u, log.trace.Count(u"[LS] once 8"));

  // The same function with other data is another sink.
  gKernel->SetErrorSinkData(&log.error);
  EXPECT_FALSE(SameLogSinks());
}

TEST(Print, ConsoleSinkWritesLinesToStandardOutput) {
  LogCapture log;
  SetLogSinks(ConsoleSink, nullptr);
  EXPECT_TRUE(SameLogSinks());
  Testing::StdoutCapture out;
  PrintTrace(u"[MC] console %d", 1);
  PrintTraceAndError(u"[MC] shared %ls", u"line");
  std::string written = out.Take();
  EXPECT_EQ("[MC] console 1\n[MC] shared line\n", written);
}
