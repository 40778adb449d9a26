// consoleMsg text from a page: one call is one log line whatever the text
// holds, and a flood is cut to 100 lines a second with a count of the rest.

#include "ui/web/PageConsoleLog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/LogCapture.h"

using namespace Orvex;

TEST(PageConsoleLogTest, ControlCharactersAreEscaped) {
  const struct {
    const char16_t* text;
    const char16_t* logged;
  } cases[] = {
      {u"plain text \u4E2D", u"plain text \u4E2D"},
      {u"a\r\nb\tc\\d", u"a\\r\\nb\\tc\\\\d"},
      {u"\x01\x1B[2J\x7F", u"\\x01\\x1B[2J\\x7F"},
      {u"\u0085|\u2028|\u2029", u"\\x85|\\x2028|\\x2029"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeLogText(c.text, 100), c.logged);
  EXPECT_EQ(EscapeLogText(u"abcdef", 3), u"abc...");
  EXPECT_EQ(EscapeLogText(u"abc", 3), u"abc");
  EXPECT_EQ(EscapeLogText(nullptr, 3), u"");
}

// A text that carries its own line breaks and timestamps writes one line,
// which cannot pass for a line of the launcher.
TEST(PageConsoleLogTest, APageCannotForgeLogLines) {
  Testing::LogCapture log;
  {
    PageConsoleLog console;
    console.Write(0x10, u"hello\r\n2027/01/04-12:00:00 [MC] First game frame\r\n", 5000);
  }
  ASSERT_EQ(log.trace.lines.size(), 1u);
  EXPECT_EQ(log.trace.lines[0],
            u"[MC] WEB 0x10 LOG: hello\\r\\n2027/01/04-12:00:00 [MC] First game frame\\r\\n");
}

TEST(PageConsoleLogTest, AFloodIsCutToAHundredLinesASecondAndCounted) {
  Testing::LogCapture log;
  {
    PageConsoleLog console;
    // 5000 calls within one second, starting near the clock's wrap.
    const _dword start = 0xFFFFFF00u;
    for (_dword i = 0; i < 5000; ++i) console.Write(0x20, u"spam", start + i / 5);
    EXPECT_EQ(log.trace.Count(u"LOG: spam"), 100u);
    EXPECT_EQ(log.trace.Count(u"dropped"), 0u);
    // The next second: the count, then lines again.
    console.Write(0x20, u"later", start + 1000);
    EXPECT_EQ(log.trace.Count(u"[MC] WEB 0x20 LOG: 4900 more lines dropped"), 1u);
    EXPECT_EQ(log.trace.Count(u"LOG: later"), 1u);
    for (_dword i = 0; i < 150; ++i) console.Write(0x20, u"again", start + 1500);
  }
  // The last count is told when the page goes.
  EXPECT_EQ(log.trace.Count(u"LOG: again"), 99u);
  EXPECT_EQ(log.trace.Count(u"[MC] WEB 0x20 LOG: 51 more lines dropped"), 1u);
  EXPECT_EQ(log.trace.lines.size(), 100u + 1u + 1u + 99u + 1u);
}
