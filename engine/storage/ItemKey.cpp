#include "engine/storage/ItemKey.h"

#include <cstring>

#include "engine/common/Path.h"
#include "engine/common/TextHash.h"
#include "engine/platform/DigestText.h"

namespace Orvex {

namespace {

ItemKey KeyOfNormalised(StringPtr text) { return ItemKey{{NameHash(text), Hash31(text), ByteSumHash(text), 0}}; }

}  // namespace

ItemKey ItemKeyOf(StringPtr name, _char (&storedName)[kPathUnits]) {
  storedName[0] = 0;
  const _dword length = name.Length();
  if (name[_dword(0)] == u'<' || length >= kPathUnits) return ItemKeyOf(name);
  for (_dword i = 0; i <= length; ++i) storedName[i] = FoldLower(name[i]);
  CanonicalPathInPlace(storedName);
  return KeyOfNormalised(storedName);
}

ItemKey ItemKeyOf(StringPtr name, String* storedName) {
  if (name[_dword(0)] == u'<') {
    const Digest words = DigestFromText(name.Str() + 1);
    if (storedName != _null) *storedName = String();
    return ItemKey{{words.mA, words.mB, words.mC, words.mD}};
  }
  const _dword length = name.Length();
  if (storedName == _null && length < kPathUnits) {
    // Lookups normalise on the stack: no text is allocated per name.
    _char local[kPathUnits];
    // Runs to length inclusive to copy the end mark too; length < kPathUnits leaves room for it.
    for (_dword i = 0; i <= length; ++i) local[i] = FoldLower(name[i]);
    CanonicalPathInPlace(local);
    return KeyOfNormalised(local);
  }
  String normalised = LowerCanonicalPath(name);
  // The key must be taken first, as the next step moves the text out.
  const ItemKey key = KeyOfNormalised(normalised);
  if (storedName != _null) *storedName = static_cast<String&&>(normalised);
  return key;
}

String ItemKeyText(const ItemKey& key) {
  return String(u"<") + DigestToText(Digest{key.mWords[0], key.mWords[1], key.mWords[2], key.mWords[3]});
}

}  // namespace Orvex
