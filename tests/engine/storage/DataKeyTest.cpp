#include "engine/storage/DataKey.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

namespace {

std::string Masked(const DataKey& key, std::string bytes, _dword offset = 0) {
  key.Apply(bytes.data(), _dword(bytes.size()), offset);
  return bytes;
}

}  // namespace

// Only the first four bytes of every eight change; masking twice restores.
TEST(DataKey, MasksTheFirstHalfOfEveryEightBytes) {
  const DataKey key(u"secret");
  ASSERT_TRUE(key.IsActive());
  const std::string plain(64, '\0');
  const std::string masked = Masked(key, plain);
  int changed = 0;
  for (size_t k = 0; k < masked.size(); ++k) {
    if (k % 8 >= 4) {
      EXPECT_EQ('\0', masked[k]) << k;
    }
    changed += masked[k] != '\0';
  }
  EXPECT_GT(changed, 20);
  // The mask repeats every 32 bytes (four words of four bytes).
  EXPECT_EQ(masked.substr(0, 32), masked.substr(32, 32));
  EXPECT_EQ(plain, Masked(key, masked));
  // A piece masked at its position matches the whole masked at once.
  EXPECT_EQ(masked.substr(13, 30), Masked(key, plain.substr(13, 30), 13));
}

// The 16 key bytes take the key's characters in turn; an empty key masks nothing.
TEST(DataKey, KeyTextCyclesAndEmptyMasksNothing) {
  const std::string plain(32, 'a');
  EXPECT_EQ(Masked(DataKey(u"ab"), plain), Masked(DataKey(u"abababababababab"), plain));
  EXPECT_EQ(Masked(DataKey(u"abc"), plain), Masked(DataKey(u"abcabcabcabcabcaXYZ"), plain));
  EXPECT_NE(Masked(DataKey(u"ab"), plain), Masked(DataKey(u"ba"), plain));
  EXPECT_FALSE(DataKey(u"").IsActive());
  EXPECT_EQ(plain, Masked(DataKey(u""), plain));
  EXPECT_FALSE(DataKey().IsActive());
}
