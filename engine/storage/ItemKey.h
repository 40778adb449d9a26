#pragma once

#include "engine/common/Hash.h"
#include "engine/common/Path.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The 16-byte key of a resource name in hash archives and manifests.
// A name beginning with "<" gives its key in hexadecimal ("<" and up to 32
// digits, word 3 first, as ItemKeyText writes it). Any other name is
// normalised (lower case, canonical) and keyed by (NameHash, Hash31,
// ByteSumHash, 0) of the normalised text.
struct ItemKey {
  _dword mWords[4];

  _bool operator==(const ItemKey& other) const {
    return mWords[0] == other.mWords[0] && mWords[1] == other.mWords[1] && mWords[2] == other.mWords[2] &&
           mWords[3] == other.mWords[3];
  }
  _bool operator!=(const ItemKey& other) const { return !(*this == other); }
};

// The key of a name; with storedName, also the text an archive stores for
// it (the normalised name, or empty for a "<" name).
ItemKey ItemKeyOf(StringPtr name, String* storedName = _null);

// As ItemKeyOf with storedName, the stored text written into a caller's
// buffer instead (no allocation): empty for a "<" name, or for a name of
// kPathUnits units or more, whose key comes from the allocating form.
ItemKey ItemKeyOf(StringPtr name, _char (&storedName)[kPathUnits]);

// "<" and 32 hexadecimal digits of words 3, 2, 1, 0: the name of an item
// known only by its key, which ItemKeyOf turns back into the same key.
String ItemKeyText(const ItemKey& key);

// The chain count of a key table expected to hold `count` keys: the
// default for small tables, about one chain per key for big ones.
inline _dword KeyTableDivisor(_dword count) {
  return count <= Hash<String, _byte>::kDefaultDivisor ? Hash<String, _byte>::kDefaultDivisor : count | 1;
}

template <>
struct HashKey<ItemKey> {
  static _dword Of(const ItemKey& key) { return key.mWords[0] ^ (key.mWords[1] * 0x9E3779B1u); }
};

}  // namespace Orvex
