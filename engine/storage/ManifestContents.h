#pragma once

#include <memory>

#include "engine/common/Array.h"
#include "engine/common/Hash.h"
#include "engine/common/String.h"
#include "engine/platform/Md5.h"
#include "engine/storage/ItemKey.h"

namespace Orvex {

// The longest name or package name a manifest holds, in UTF-16 units.
constexpr _dword kManifestNameLimit = 1023;

// A name (or package name) a manifest may hold: 1 to 1023 units (a length
// of 0 ends the binary form's list), no '|', CR or LF (the text form's
// separators), and inside its directory (IsContainedName). A refused name
// is logged.
_bool IsManifestName(StringPtr name);
// A package field: the same text rules, but never a path. It names groups
// separated by ':' ("pack.ood:needed").
_bool IsManifestPackage(StringPtr package);

// A decimal number as manifests write them: an optional sign, then digits
// up to the first unit that is no digit.
_long ManifestNumber(StringPtr text);
// A version text: an optional leading 'v', then the number.
inline _long ManifestVersion(StringPtr text) { return ManifestNumber(text.Str() + (text[_dword(0)] == u'v' ? 1 : 0)); }

// One resource of a manifest.
struct ManifestEntry {
  String mName;          // normalised
  _dword mLength = 0;
  _long mOffset = -1;    // inside its package, or -1
  Digest mMd5 = kZeroDigest;
  String mPackage;
};

// What a manifest lists: the version, the total size of its packages, the
// base (package location), the entries by item key in insertion order, and
// the distinct package names in order of first appearance. The key table
// grows its chain count with the entries, so big manifests look up fast.
class ManifestContents {
 public:
  using Entries = Hash<ItemKey, ManifestEntry>;

  ManifestContents();
  ManifestContents(const ManifestContents&) = delete;
  ManifestContents& operator=(const ManifestContents&) = delete;

  // Adds or replaces the entry of the name's key; the name is normalised
  // ("<" names are kept as given, lower-cased).
  void Set(StringPtr name, _dword length, _long offset, const Digest& md5, StringPtr package);
  const ManifestEntry* Find(StringPtr name) const;
  const ManifestEntry* Find(const ItemKey& key) const;
  _bool Remove(StringPtr name);
  void Clear();
  // Room for `count` entries without the chains growing long.
  void Reserve(_dword count);
  // Takes everything over from other, which is left empty.
  void Swap(ManifestContents& other);

  const Entries& GetEntries() const { return *mEntries; }
  _dword Count() const { return mEntries->Count(); }
  const Array<String>& Packages() const { return mPackages; }
  _bool HasPackage(StringPtr name) const;

  _long mVersion = 0;
  _dword mTotalSize = 0;
  String mBase;

 private:
  void Rebuild(_dword divisor);

  std::unique_ptr<Entries> mEntries;
  Array<String> mPackages;
  Hash<String, _byte> mPackageSet;  // lower-cased
};

}  // namespace Orvex
