/*
 * Checks that text and numbers put into environment variables come back through both the
 * fixed-buffer and the String readers. Numbers are stored as hexadecimal text, so the number
 * reader also has to cope with text that was set directly. Values stay set after a test, which is
 * why the tests use different names.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Environment.h"

using namespace Orvex;

TEST(Environment, NumbersAreStoredAsEightLowerCaseHexDigits) {
  _char value[64];
  ASSERT_TRUE(SetEnvironmentNumber(u"[ORVEX-TEST-NUMBER]", 1));
  ASSERT_TRUE(ReadEnvironmentText(u"[ORVEX-TEST-NUMBER]", value, 64));
  EXPECT_EQ(std::u16string(u"00000001"), value);
  ASSERT_TRUE(SetEnvironmentNumber(u"[ORVEX-TEST-NUMBER]", 0xABCDEF12));
  ASSERT_TRUE(ReadEnvironmentText(u"[ORVEX-TEST-NUMBER]", value, 64));
  EXPECT_EQ(std::u16string(u"abcdef12"), value);

  ASSERT_TRUE(SetEnvironmentText(u"[ORVEX-TEST-TEXT]", u"\u4E2D\u6587"));
  ASSERT_TRUE(ReadEnvironmentText(u"[ORVEX-TEST-TEXT]", value, 64));
  EXPECT_EQ(std::u16string(u"\u4E2D\u6587"), value);
  // Two characters and the terminator need three units.
  EXPECT_FALSE(ReadEnvironmentText(u"[ORVEX-TEST-TEXT]", value, 2));  // does not fit
  EXPECT_FALSE(ReadEnvironmentText(u"[ORVEX-TEST-ABSENT]", value, 64));
  // A failed read leaves an empty string, not the earlier text.
  EXPECT_EQ(0, value[0]);
}

// Numbers go in as eight lower-case hexadecimal digits and come back out.
TEST(Environment, NumbersRoundTripAsHexadecimalText) {
  String text;
  _dword number = 99;
  ASSERT_TRUE(SetEnvironmentNumber(u"[ORVEX-TEST-ROUND]", 1));
  ASSERT_TRUE(ReadEnvironment(u"[ORVEX-TEST-ROUND]", text));
  EXPECT_EQ(std::u16string(u"00000001"), text.Str());
  ASSERT_TRUE(ReadEnvironmentNumber(u"[ORVEX-TEST-ROUND]", number));
  EXPECT_EQ(1u, number);

  struct Case {
    const char16_t* text;
    _dword number;
  } cases[] = {{u"abcdef12", 0xABCDEF12u}, {u"  0x1F", 0x1Fu}, {u"FFz9", 0xFFu},
               {u"zz", 0u},                {u"123456789", 0xFFFFFFFFu}};
  // Parsing skips leading spaces and a 0x prefix and stops at the first other character: "FFz9"
  // gives 0xFF. Nine digits overflow and give the maximum.
  for (const Case& c : cases) {
    ASSERT_TRUE(SetEnvironmentText(u"[ORVEX-TEST-ROUND]", c.text));
    number = 99;
    // True means the variable exists, even when "zz" holds no digits and gives 0.
    EXPECT_TRUE(ReadEnvironmentNumber(u"[ORVEX-TEST-ROUND]", number));
    EXPECT_EQ(c.number, number) << c.number;
  }

  EXPECT_FALSE(ReadEnvironmentNumber(u"[ORVEX-TEST-NONE]", number));
  // The last row left 0xFFFFFFFF here, so a miss does write 0.
  EXPECT_EQ(0u, number);
  EXPECT_FALSE(ReadEnvironment(u"[ORVEX-TEST-NONE]", text));
  EXPECT_TRUE(text.IsEmpty());

  // Longer than 1,024 units: refused rather than cut.
  std::u16string longValue(1500, u'7');
  // Setting has no such limit; only the read refuses.
  ASSERT_TRUE(SetEnvironmentText(u"[ORVEX-TEST-LONG]", longValue.c_str()));
  EXPECT_FALSE(ReadEnvironment(u"[ORVEX-TEST-LONG]", text));
}
