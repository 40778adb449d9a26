/*
 * Splits loader parameters into name and value pairs, keeps them in the order added, and derives
 * the download mirrors from one of them.
 */
#include "launcher/delivery/LoaderParameters.h"

#include "engine/common/Split.h"

namespace Orvex {

void LoaderParameters::Add(const String& name, const String& text) {
  LoaderParameter pair;
  const _long equals = text.IndexOf(u'=');
  // "a=b=c" gives name "a" and value "b=c"; "=x" gives an empty name, at which SetupPairs later
  // stops.
  if (equals >= 0) {
    pair.mName = text.SubString(0, _dword(equals));
    pair.mValue = text.SubString(_dword(equals) + 1);
  } else {
    pair.mName = name;
    pair.mValue = text;
  }
  if (pair.mName == u"cdnip") {
    // An empty text names no host at all.
    Split(pair.mValue, mMirrors, u"|", u" \t");
    if (pair.mValue.IsEmpty()) mMirrors.Clear();
  }
  mPairs.push_back(std::move(pair));
}

void LoaderParameters::Clear() {
  mPairs.clear();
  mMirrors.Clear();
}

std::vector<LoaderParameter> LoaderParameters::SetupPairs() const {
  std::vector<LoaderParameter> pairs;
  for (const LoaderParameter& pair : mPairs) {
    if (pair.mName.IsEmpty()) break;
    pairs.push_back(pair);
  }
  return pairs;
}

}  // namespace Orvex
