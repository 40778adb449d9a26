// The QQGame packet's layout, lengths and the UTF-8 cut at whole characters.

#include "launcher/desktop/QQGamePacket.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

namespace {

_dword Dword(const QQGamePacket& p, size_t at) {
  return p.mBytes[at] | p.mBytes[at + 1] << 8 | p.mBytes[at + 2] << 16 | _dword(p.mBytes[at + 3]) << 24;
}
_dword Word(const QQGamePacket& p, size_t at) { return p.mBytes[at] | p.mBytes[at + 1] << 8; }
std::string Bytes(const QQGamePacket& p, size_t at, size_t n) {
  return std::string(reinterpret_cast<const char*>(p.mBytes.data() + at), n);
}

}  // namespace

TEST(QQGamePacketTest, LaysOutTypeLengthsNumbersAndTexts) {
  QQGamePacket packet = BuildQQGamePacket(7, 9, u"ab", u"\u4E2Dx");
  ASSERT_EQ(packet.mBytes.size(), 4u + 65540u);
  EXPECT_EQ(Dword(packet, 0), 3u);
  EXPECT_EQ(Dword(packet, 4), 2u + 4u + 12u);
  EXPECT_EQ(Dword(packet, 8), 9u);
  EXPECT_EQ(Dword(packet, 12), 7u);
  EXPECT_EQ(Word(packet, 16), 2u);
  EXPECT_EQ(Bytes(packet, 18, 2), "ab");
  EXPECT_EQ(Word(packet, 20), 4u);
  EXPECT_EQ(Bytes(packet, 22, 4), "\xE4\xB8\xAD" "x");
  EXPECT_EQ(packet.SendLength(), 2u * 18u + 8u);
  for (size_t i = 26; i < packet.mBytes.size(); ++i) ASSERT_EQ(packet.mBytes[i], 0) << i;
}

TEST(QQGamePacketTest, TextsAreCutAtWholeCharactersWithinTheirLimits) {
  struct Case {
    std::u16string first, second;
    _dword l1, l2;
  };
  const Case cases[] = {
      // 21 three-byte characters fill 63 bytes exactly; a 22nd does not fit.
      {std::u16string(22, u'\u4E2D'), u"", 63, 0},
      // 62 ASCII bytes and a two-byte character: the character is dropped.
      {std::u16string(62, u'a') + u"\u00E9", u"", 62, 0},
      // A surrogate pair (4 bytes) is never split.
      {std::u16string(61, u'a') + u"\U0001F600", u"", 61, 0},
      {u"", std::u16string(700, u'\u4E2D'), 0, 2046},
      {u"", std::u16string(3000, u'z'), 0, 2047},
  };
  for (const Case& c : cases) {
    QQGamePacket packet = BuildQQGamePacket(1, 2, c.first.c_str(), c.second.c_str());
    EXPECT_EQ(packet.mFirstLength, c.l1);
    EXPECT_EQ(packet.mSecondLength, c.l2);
    EXPECT_EQ(Word(packet, 16), c.l1);
    EXPECT_EQ(Word(packet, 18 + c.l1), c.l2);
    EXPECT_EQ(Dword(packet, 4), c.l1 + c.l2 + 12);
  }
}
