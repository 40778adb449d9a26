#include "engine/common/TextHash.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

// Reference values worked out by hand from the hash definitions.
TEST(TextHash, KnownValues) {
  struct Case {
    const char16_t* text;
    _dword name;
    _dword hash31;
    _dword byteSum;
  };
  const Case cases[] = {
      {u"", 0x7FED7FEDu, 0u, 0u},
      {u"abc", 0x05DC025Au, 0xFC42u, 0x434241u},
      {u"data\\ui\\bg.png", 0x1A709F02u, 0xFE38F176u, 0xEDCB2530u},
      {u"\u4E2D\u6587", 0xAA85394Du, 0x9DCFAu, 0x872Du},  // only low bytes summed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameHash(c.text), c.name);
    EXPECT_EQ(NameHash(c.text, _dword(std::char_traits<char16_t>::length(c.text))), c.name);
    EXPECT_EQ(Hash31(c.text), c.hash31);
    EXPECT_EQ(ByteSumHash(c.text), c.byteSum);
  }
}

TEST(TextHash, LetterCaseDoesNotMatter) {
  EXPECT_EQ(NameHash(u"ABC"), NameHash(u"abc"));
  EXPECT_EQ(Hash31(u"Data\\UI"), Hash31(u"data\\ui"));
  EXPECT_EQ(ByteSumHash(u"README.txt"), ByteSumHash(u"readme.TXT"));
  EXPECT_NE(NameHash(u"abc"), NameHash(u"abd"));
  EXPECT_EQ(NameHash(_null), 0x7FED7FEDu);
}

// The four sums are ORed after shifting, so they overlap once one passes 255.
TEST(TextHash, ByteSumsOverlap) {
  const std::u16string z(300, u'z');
  EXPECT_EQ(ByteSumHash(z.c_str()), 0x5E5E5E5Eu);
}
