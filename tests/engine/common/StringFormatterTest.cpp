/*
 * Formats texts through StringFormatter and compares them with the exact expected units.
 * Conversions run from a shared case table through Formatted, which uses a roomy buffer, while
 * FormattedIntoEight and some tiny local buffers provoke cuts. The remaining tests cover Format's
 * own limit, refused or unknown conversions, and the assertions logged for bad arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/common/FormatCases.h"
#include "engine/common/LogCapture.h"
#include "engine/common/StringFormatter.h"

using namespace Orvex;

namespace {

template <typename... A>
std::u16string Formatted(const _char* format, A... arguments) {
  // Expected texts must stay within 511 units, or the cut would show up as a mismatch.
  _char buffer[512];
  // The conversion to std::u16string copies the text before the local buffer goes out of scope.
  return StringFormatter::FormatBuffer(buffer, 512, format, arguments...).Str();
}

}  // namespace

TEST(StringFormatter, ConversionsFollowTheWideCRuntime) {
// The ## drops the comma when a case has no arguments; #format puts the format's source text into
// the failure message.
#define ORVEX_CHECK_CASE(expected, format, ...) \
  EXPECT_EQ(std::u16string(expected), Formatted(format, ##__VA_ARGS__)) << "format: " << #format;
  ORVEX_FORMAT_CASES(ORVEX_CHECK_CASE)
#undef ORVEX_CHECK_CASE
}

// The '0' flag is ignored when a precision is given; "hh" narrows to char.
TEST(StringFormatter, ZeroFlagYieldsToPrecisionAndCharLengthNarrows) {
  // Precision 3 makes "007", then width 8 pads it with five blanks instead of zeros.
  EXPECT_EQ(u"     007", Formatted(u"%08.3d", 7));
  EXPECT_EQ(u"1 -1 255", Formatted(u"%hhd %hhd %hhu", 257, 255, -1));
}

TEST(StringFormatter, PointerIsUpperCaseHexOfPointerWidth) {
  // Two digits per byte: with 8-byte pointers that is 12 zeros before "BEEF", with 4-byte ones 4.
  std::u16string expected(2 * sizeof(void*) - 4, u'0');
  expected += u"BEEF";
  EXPECT_EQ(expected, Formatted(u"%p", reinterpret_cast<void*>(0xBEEF)));
}

// Formats into the first 8 units of a 12-unit buffer and checks that the
// last 4 were not touched.
template <typename... A>
std::u16string FormattedIntoEight(const _char* format, A... arguments) {
  _char buffer[12];
  for (_char& unit : buffer) unit = u'#';
  StringFormatter::FormatBuffer(buffer, 8, format, arguments...);
  EXPECT_EQ(std::u16string(4, u'#'), std::u16string(buffer + 8, 4));
  return buffer;
}

// The output is cut at size - 1 wherever the cut falls.
TEST(StringFormatter, CutsAtSizeMinusOneAndNeverWritesPastIt) {
  EXPECT_EQ(u"abcdefg", FormattedIntoEight(u"abcdefghij"));
  EXPECT_EQ(u"       ", FormattedIntoEight(u"%10d", 5));
  EXPECT_EQ(u"1234567", FormattedIntoEight(u"%d", 123456789));
  EXPECT_EQ(u"abwxyzw", FormattedIntoEight(u"ab%ls", u"wxyzwxyz"));
  EXPECT_EQ(u"5      ", FormattedIntoEight(u"%-12dZ", 5));
  EXPECT_EQ(u"3.14159", FormattedIntoEight(u"%.5f", 3.14159265));
  _char one[1] = {u'#'};
  EXPECT_EQ(std::u16string(), StringFormatter::FormatBuffer(one, 1, u"%d", 5).Str());
}

TEST(StringFormatter, FormatGivesAStringCutAt8191Units) {
  String text = StringFormatter::Format(u"%ls-%d", u"id", 42);
  EXPECT_EQ(std::u16string(u"id-42"), text.Str());
  // The full text would be 9,002 units, so the cut drops the closing '>' and the last unit kept is
  // a 'z'.
  std::u16string longText(9000, u'z');
  String cut = StringFormatter::Format(u"<%ls>", longText.c_str());
  ASSERT_EQ(8191u, cut.Length());
  EXPECT_EQ(u'<', cut[0]);
  EXPECT_EQ(u'z', cut[8190]);
}

TEST(StringFormatter, HugeWidthAndPrecisionStayInsideTheBuffer) {
  _char buffer[16];
  EXPECT_EQ(std::u16string(15, u' '), StringFormatter::FormatBuffer(buffer, 16, u"%999999999d", 1).Str());
  EXPECT_EQ(std::u16string(u"0.") + std::u16string(13, u'0'),
            StringFormatter::FormatBuffer(buffer, 16, u"%.99999f", 0.0).Str());
  // The '*' takes the precision from the argument list, here the largest 32-bit int.
  EXPECT_EQ(std::u16string(15, u'0'), StringFormatter::FormatBuffer(buffer, 16, u"%.*d", 0x7FFFFFFF, 1).Str());
}

// "%n" would write through an argument: it is skipped. An unknown
// conversion is shown as written, and later arguments still line up.
TEST(StringFormatter, RefusesWritingConversionAndShowsUnknownOnes) {
  int target = 77;
  // "%n" still uses up its argument; otherwise "%d" would receive the pointer instead of 5.
  EXPECT_EQ(u"ab|5", Formatted(u"ab%n|%d", &target, 5));
  EXPECT_EQ(77, target);
  EXPECT_EQ(u"%y 5", Formatted(u"%y %d", 5));
  EXPECT_EQ(u"x", Formatted(u"x%"));
}

TEST(StringFormatter, ContractViolationsAreReportedAndLeaveAnEmptyText) {
  Testing::LogCapture log;
  _char buffer[8] = {u'#', 0};
  StringFormatter::FormatBuffer(nullptr, 8, u"%d", 1);
  // With size 0 not even a NUL may be written, so the '#' has to survive.
  StringFormatter::FormatBuffer(buffer, 0, u"%d", 1);
  EXPECT_EQ(u'#', buffer[0]);
  EXPECT_EQ(std::u16string(), StringFormatter::FormatBuffer(buffer, 8, nullptr).Str());
  EXPECT_EQ(3u, log.error.Count(u"Assertion Failed : buffer != _null && length != 0 && format != _null\r\n"));
  // The failed first check ends the call, so no second report about the arguments follows.
  EXPECT_EQ(0u, log.error.Count(u"arguments != _null"));
  EXPECT_TRUE(StringFormatter::Format(nullptr).IsEmpty());
  EXPECT_EQ(1u, log.error.Count(u"Assertion Failed : format != _null\r\n"));
}
