#include "engine/storage/ItemKey.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/TextHash.h"
#include "engine/storage/StorageTestSupport.h"

using namespace Orvex;
using Orvex::Testing::Text;

// Names that normalise alike share a key; the stored name is the normalised text.
TEST(ItemKey, NamesNormaliseBeforeHashing) {
  String stored;
  const ItemKey key = ItemKeyOf(u"Data/Textures/../A.PNG", &stored);
  EXPECT_EQ(u"data\\a.png", Text(stored));
  EXPECT_EQ(key, ItemKeyOf(u"data\\a.png"));
  EXPECT_EQ(key, ItemKeyOf(u"DATA/A.png"));
  EXPECT_NE(key, ItemKeyOf(u"data\\b.png"));
  EXPECT_EQ((ItemKey{{NameHash(u"data\\a.png"), Hash31(u"data\\a.png"), ByteSumHash(u"data\\a.png"), 0}}), key);
  // Longer than a path buffer: the same key by the allocating route.
  std::u16string longName(1500, u'x');
  EXPECT_EQ(ItemKeyOf(longName.c_str()), ItemKeyOf(longName.c_str(), &stored));
  EXPECT_EQ(1500u, stored.Length());
}

// "<" names give the key in hexadecimal, word 3 first; the text form turns back into the same key.
TEST(ItemKey, HexadecimalNamesAndTheirText) {
  String stored(u"not empty");
  const ItemKey key = ItemKeyOf(u"<0000000400000003000000020000000a", &stored);
  EXPECT_EQ((ItemKey{{0xA, 2, 3, 4}}), key);
  EXPECT_TRUE(stored.IsEmpty());
  EXPECT_EQ(u"<0000000400000003000000020000000a", Text(ItemKeyText(key)));
  EXPECT_EQ((ItemKey{{0x1F, 0, 0, 0}}), ItemKeyOf(u"<1f"));
  EXPECT_EQ((ItemKey{{0x89abcdef, 0x1234567, 0, 0}}), ItemKeyOf(u"<123456789ABCDEF"));
  // Digits beyond 32 are the leading ones, and are ignored.
  EXPECT_EQ(key, ItemKeyOf(u"<ff0000000400000003000000020000000a"));
  const ItemKey named = ItemKeyOf(u"some\\item.bin");
  EXPECT_EQ(named, ItemKeyOf(ItemKeyText(named)));
}

// The buffer form gives the same key and stored text as the allocating
// form; a "<" name or one too long for the buffer stores nothing.
TEST(ItemKey, BufferFormAgreesWithTheStringForm) {
  const std::u16string longName(kPathUnits, u'y');
  for (const std::u16string& name : {std::u16string(u"Data/Textures/../A.PNG"), std::u16string(u".\\x\\\\y.bin"),
                                     std::u16string(u"<1f"), std::u16string(u""), longName}) {
    String stored;
    _char buffer[kPathUnits];
    buffer[0] = u'!';
    EXPECT_EQ(ItemKeyOf(name.c_str(), &stored), ItemKeyOf(name.c_str(), buffer)) << name.size();
    const bool kept = name.size() < kPathUnits && name[0] != u'<';
    EXPECT_EQ(kept ? Text(stored) : std::u16string(), std::u16string(buffer)) << name.size();
  }
}
