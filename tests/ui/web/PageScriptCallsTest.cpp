#include "ui/web/PageScriptCalls.h"

#include <gtest/gtest.h>

#include "engine/common/LogCapture.h"

using namespace Orvex;

TEST(PageScriptCallsTest, FindsLiteralCallsInScriptOrder) {
  Testing::LogCapture log;
  std::vector<PageScriptCall> calls = FindExternalCalls(
      u"if (window.external.ismc) {\n"
      u"  window.external.getGsName('a', \"b \\\"c\\\"\");\n"
      u"  external.consoleMsg( 12 );\n"
      u"  window.external.consoleMsg(name);\n"
      u"  myexternal.getNewMsg();\n"
      u"  external.getNewMsg();\n"
      u"  external.consoleMsg('never closed\n"
      u"}");
  // The property read counts as an entry; `myexternal` does not, because the name must match
  // whole.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].mName, u"ismc");
  EXPECT_FALSE(calls[0].mCalled);
  EXPECT_EQ(calls[1].mName, u"getGsName");
  EXPECT_EQ(calls[1].mArguments, (std::vector<std::u16string>{u"a", u"b \"c\""}));
  EXPECT_EQ(calls[2].mArguments, (std::vector<std::u16string>{u"12"}));
  EXPECT_EQ(calls[3].mName, u"getNewMsg");
  EXPECT_TRUE(calls[3].mArguments.empty());
  // The two are the call with a variable as argument and the one whose string never closes.
  EXPECT_EQ(log.trace.Count(u"[MC] Page call not understood: external.consoleMsg"), 2u);
}

// A refused call's reading is not done again from inside it, and a flood of
// refused calls logs a few lines and a count, not a line each.
TEST(PageScriptCallsTest, RefusedCallsAreReadOnceAndLoggedBriefly) {
  Testing::LogCapture log;
  std::u16string script;
  for (int i = 0; i < 1000; ++i) script += u"external.consoleMsg(x);";
  // An argument list that ends at a call: that call still counts.
  script += u"external.getGsName('a' external.getNewMsg();";
  const std::vector<PageScriptCall> calls = FindExternalCalls(script);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].mName, u"getNewMsg");
  EXPECT_EQ(log.trace.Count(u"[MC] Page call not understood: external."), 8u);
  EXPECT_EQ(log.trace.Count(u"[MC] Page calls not understood: 993 more"), 1u);
}

// What a page's scripts can make the layer keep is bounded: sixteen
// arguments a call, a thousand calls a page, and a few lines of refused
// calls.
TEST(PageScriptCallsTest, ArgumentsAndCallsAreBounded) {
  Testing::LogCapture log;
  std::u16string sixteen = u"external.getGsName(1";
  for (int i = 1; i < 16; ++i) sixteen += u",1";
  const std::vector<PageScriptCall> kept = FindExternalCalls(sixteen + u"); " + sixteen + u",'x');");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].mArguments.size(), 16u);
  EXPECT_EQ(log.trace.Count(u"[MC] Page call not understood: external.getGsName"), 1u);

  // Over the scripts of a page.
  std::u16string scripts[3];
  for (size_t i = 0; i < 500; ++i) {
    for (std::u16string& script : scripts) script += u"external.getNewMsg(); external.getGsName(x);";
  }
  ScriptCallTally tally;
  size_t calls = 0;
  for (const std::u16string& script : scripts) calls += FindExternalCalls(script, tally).size();
  tally.Report();
  EXPECT_EQ(calls, kMaxPageCalls);
  EXPECT_EQ(log.trace.Count(u"[MC] Page calls beyond 1000 left out: 500"), 1u);
  EXPECT_EQ(log.trace.Count(u"[MC] Page call not understood: external.getGsName"), 1u + 8u);
  EXPECT_EQ(log.trace.Count(u"[MC] Page calls not understood: 1492 more"), 1u);
}
