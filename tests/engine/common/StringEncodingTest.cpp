#include "engine/common/StringEncoding.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "engine/common/LogCapture.h"
#include "engine/common/Memory.h"

using namespace Orvex;

namespace {

// U+1F600 (a 4-byte character) as UTF-16 and UTF-8.
const std::u16string kPairText = u"a\U0001F600b";
const std::string kPairUtf8 = "a\xF0\x9F\x98\x80" "b";

std::string ToUtf8(const std::u16string& text) {
  _dword length = 0;
  _bool cut = _true;
  _chara* bytes = StringEncoding::WideToUtf8(_null, 0, text.c_str(), _long(text.size()), &length, &cut);
  EXPECT_NE(bytes, nullptr);
  EXPECT_FALSE(cut);
  std::string result(bytes, length);
  EXPECT_EQ(bytes[length], 0);
  HeapFree(bytes);
  return result;
}

std::u16string ToWide(const std::string& bytes) {
  _dword length = 0;
  _char* text = StringEncoding::Utf8ToWide(_null, 0, bytes.c_str(), _long(bytes.size()), &length);
  EXPECT_NE(text, nullptr);
  std::u16string result(text, length);
  EXPECT_EQ(text[length], 0);
  HeapFree(text);
  return result;
}

}  // namespace

TEST(StringEncoding, Utf8RoundTripsEveryWidth) {
  const std::u16string text = u"A\u00E9\u4E2D\uFFFD" + kPairText + u"\U0010FFFF";
  const std::string utf8 = ToUtf8(text);
  EXPECT_EQ(utf8, "A\xC3\xA9\xE4\xB8\xAD\xEF\xBF\xBD" + kPairUtf8 + "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(ToWide(utf8), text);
  EXPECT_EQ(ToUtf8(u""), "");
  EXPECT_EQ(ToWide(""), u"");
}

TEST(StringEncoding, LoneSurrogatesAreEncodedOnTheirOwn) {
  const std::u16string lone = {u'x', _char(0xD800), u'y', _char(0xDC00)};
  const std::string utf8 = ToUtf8(lone);
  EXPECT_EQ(utf8, "x\xED\xA0\x80y\xED\xB0\x80");
  EXPECT_EQ(ToWide(utf8), lone);
  // A pair written unit by unit (as older writers did) still reads back.
  EXPECT_EQ(ToWide("\xED\xA0\xBD\xED\xB8\x80"), u"\U0001F600");
}

TEST(StringEncoding, Utf8ToWideSkipsWhatStartsNoCharacter) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  const Case cases[] = {
      {"a\x80" "b", u"ab"},                    // stray continuation byte
      {"a\xFF\xF8" "b", u"ab"},                // bytes that start nothing
      {"a\xC3", u"a"},                         // 2-byte sequence cut by the end
      {"a\xE4\xB8", u"a"},                     // 3-byte sequence cut by the end
      {"a\xF0\x9F\x98", u"a"},                 // 4-byte sequence cut by the end
      {"a\xC3" "b", u"ab"},                    // broken sequence: the next byte stays
      {"\xF4\x90\x80\x80" "z", u"z"},          // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToWide(c.in), c.out) << c.in.size();
  }
}

TEST(StringEncoding, WideToUtf8CutsBeforeWhatDoesNotFit) {
  // Two 2-byte characters into 4 bytes: one fits beside the NUL.
  _chara buffer[8];
  _dword length = 99;
  _bool cut = _false;
  StringEncoding::WideToUtf8(buffer, 4, u"\u00E9\u00E9", -1, &length, &cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(std::string(buffer), "\xC3\xA9");

  // A pair needs all four bytes: it is never split.
  StringEncoding::WideToUtf8(buffer, 5, kPairText.c_str(), -1, &length, &cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(std::string(buffer), "a");
  StringEncoding::WideToUtf8(buffer, 6, kPairText.c_str(), -1, &length, &cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(std::string(buffer), "a\xF0\x9F\x98\x80");
  StringEncoding::WideToUtf8(buffer, 7, kPairText.c_str(), -1, &length, &cut);
  EXPECT_FALSE(cut);
  EXPECT_EQ(std::string(buffer), kPairUtf8);

  // An explicit source length stops early.
  StringEncoding::WideToUtf8(buffer, 8, u"abcdef", 3, &length, &cut);
  EXPECT_EQ(std::string(buffer), "abc");
  EXPECT_FALSE(cut);
}

TEST(StringEncoding, Utf8ToWideCutsBeforeWhatDoesNotFit) {
  _char buffer[8];
  _dword length = 0;
  _bool cut = _false;
  // "a" + pair + "b" into 3 units: the pair does not fit beside the NUL.
  StringEncoding::Utf8ToWide(buffer, 3, kPairUtf8.c_str(), -1, &length, &cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(std::u16string(buffer), u"a");
  StringEncoding::Utf8ToWide(buffer, 4, kPairUtf8.c_str(), -1, &length, &cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(std::u16string(buffer), u"a\U0001F600");
  StringEncoding::Utf8ToWide(buffer, 5, kPairUtf8.c_str(), -1, &length, &cut);
  EXPECT_FALSE(cut);
  EXPECT_EQ(std::u16string(buffer), kPairText);

  // Size 0 writes nothing at all but tells the text was cut.
  buffer[0] = u'#';
  StringEncoding::Utf8ToWide(buffer, 0, "x", -1, &length, &cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(buffer[0], u'#');
}

TEST(StringEncoding, NullSourceGivesNoResult) {
  Testing::LogCapture log;
  _chara bytes[4] = {'x', 0, 0, 0};
  _dword length = 7;
  EXPECT_EQ(StringEncoding::WideToUtf8(_null, 0, _null, -1, &length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(StringEncoding::WideToUtf8(bytes, 4, _null), bytes);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(StringEncoding::Utf8ToWide(_null, 0, _null), nullptr);
  EXPECT_EQ(StringEncoding::AnsiToWide(_null, 0, _null), nullptr);
  EXPECT_EQ(log.error.Count(u"Assertion Failed : str != _null"), 4u);
}

// ASCII is the same in every ANSI code page; the cut keeps size - 1.
TEST(StringEncoding, AnsiConversionsCutAtTheSize) {
  _chara* allocated = StringEncoding::WideToAnsi(_null, 0, u"plain text");
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(std::string(allocated), "plain text");
  HeapFree(allocated);

  _chara bytes[4];
  _bool cut = _false;
  _dword length = 0;
  StringEncoding::WideToAnsi(bytes, 4, u"abcdef", -1, &length, &cut);
  EXPECT_EQ(std::string(bytes), "abc");
  EXPECT_EQ(length, 3u);
  EXPECT_TRUE(cut);

  _char units[4];
  StringEncoding::AnsiToWide(units, 4, "abcdef", -1, &length, &cut);
  EXPECT_EQ(std::u16string(units), u"abc");
  EXPECT_TRUE(cut);
  StringEncoding::AnsiToWide(units, 4, "ab", -1, &length, &cut);
  EXPECT_EQ(std::u16string(units), u"ab");
  EXPECT_FALSE(cut);

  _char* wide = StringEncoding::AnsiToWide(_null, 0, "line", 2, &length);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"li");
  HeapFree(wide);
}

// Latin-1 on both sides of the conversion (the default code page of the
// native build and of a Western Windows system).
TEST(StringEncoding, AnsiLatinLettersRoundTrip) {
#ifdef _WIN32
  if (GetACP() != 1252) {
    GTEST_SKIP() << "the system ANSI code page is not Western";
  }
#endif
  _chara bytes[8];
  StringEncoding::WideToAnsi(bytes, 8, u"caf\u00E9");
  EXPECT_EQ(std::string(bytes), "caf\xE9");
  _char units[8];
  StringEncoding::AnsiToWide(units, 8, "caf\xE9");
  EXPECT_EQ(std::u16string(units), u"caf\u00E9");
}
