/*
 * Feeds one script text through the search for calls on the external object and checks what comes
 * back: names, literal arguments, script order, and a log line for each call whose arguments
 * cannot be read.
 */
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
