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
  EXPECT_FALSE(ReadEnvironmentText(u"[ORVEX-TEST-TEXT]", value, 2));  // does not fit
  EXPECT_FALSE(ReadEnvironmentText(u"[ORVEX-TEST-ABSENT]", value, 64));
  EXPECT_EQ(0, value[0]);
}
