// Charset choice and decoding: the byte-order mark, a declared charset
// (also in the http-equiv form), UTF-8 by detection, and the ANSI code
// page only for undeclared bytes that are not UTF-8.

#include "ui/web/PageCharset.h"

#include <gtest/gtest.h>

using namespace Orvex;

TEST(PageCharsetTest, ChoosesTheCodePage) {
  struct Case {
    std::string bytes;
    _dword codePage;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF<meta charset=gbk>", kCodePageUtf8},
      {"\xFF\xFE<\0h\0", kCodePageUtf16},
      {"<meta charset=\"GBK\"><title>\xD6\xD0</title>", 936},
      {"<meta http-equiv=Content-Type content='text/html; charset=Big5'>", 950},
      {"<meta charset=utf-8>\xE4\xB8\xAD", kCodePageUtf8},
      {"<title>\xE4\xB8\xAD</title>", kCodePageUtf8},
      {"<title>\xE4\xB8</title>", kCodePageAnsi},
      {"<title>caf\xE9</title>", kCodePageAnsi},
      {"<meta charset=klingon><p>\xE4\xB8\xAD", kCodePageUtf8},
      {"<meta charset=utf-16><p>plain", kCodePageUtf8},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectPageCodePage(c.bytes), c.codePage) << c.bytes;
}

TEST(PageCharsetTest, DecodesByTheChosenCodePage) {
  EXPECT_EQ(DecodePageBytes("\xEF\xBB\xBFZ\xE4\xB8\xAD", kCodePageUtf8), u"Z\u4E2D");
  EXPECT_EQ(DecodePageBytes(std::string("\xFF\xFEZ\0\x2D\x4E", 6), kCodePageUtf16), u"Z\u4E2D");
  EXPECT_EQ(DecodePageBytes(std::string("\xFE\xFF\0Z\x4E\x2D", 6), kCodePageUtf16Big), u"Z\u4E2D");
  EXPECT_EQ(DecodePageBytes("caf\xE9", kCodePageLatin1), u"caf\u00E9");
  // GBK: two Chinese characters and ASCII around them.
  EXPECT_EQ(DecodePageBytes("a\xD6\xD0\xCE\xC4z", 936), u"a\u4E2D\u6587z");
  EXPECT_EQ(DecodePageBytes("", 936), u"");
}

TEST(PageCharsetTest, AnUnavailableCodePageReadsAsLatin1) {
  EXPECT_EQ(DecodePageBytes("ab\xE9", 4242), u"ab\u00E9");
}
