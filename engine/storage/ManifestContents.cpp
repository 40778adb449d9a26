#include "engine/storage/ManifestContents.h"

#include <utility>

#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/storage/ArchiveName.h"

namespace Orvex {

// The sum is unsigned, so long numbers wrap instead of overflowing a signed type. "-12" gives -12,
// "12a3" gives 12, and a text without digits gives 0.
_long ManifestNumber(StringPtr text) {
  const _char* p = text.Str();
  const _bool negative = *p == u'-';
  if (negative || *p == u'+') ++p;
  _dword value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) value = value * 10 + _dword(*p - u'0');
  return negative ? _long(0u - value) : _long(value);
}

namespace {

// '*' stands for "no name" in the text form, so a name holding it would
// not read back as itself (no file name holds one anyway).
_bool IsManifestText(StringPtr name) {
  _dword length = 0;
  _bool separator = _false;
  for (const _char* p = name.Str(); *p != 0 && length <= kManifestNameLimit; ++p, ++length) {
    separator |= *p == u'|' || *p == u'\r' || *p == u'\n' || *p == u'*';
  }
  if (length == 0 || length > kManifestNameLimit || separator) {
    PrintTraceAndError(u"[RM] Refused manifest name : %ls", name.Str());
    return _false;
  }
  return _true;
}

}  // namespace

// A first segment "." is what the text form's "." folder line stands for,
// no folder at all: a name that starts with one would not read back as
// itself.
_bool IsManifestName(StringPtr name) {
  if (name[0] == u'.' && (name[1] == u'\\' || name[1] == u'/')) {
    PrintTraceAndError(u"[RM] Refused manifest name : %ls", name.Str());
    return _false;
  }
  return IsManifestText(name) && IsContainedName(name);
}

_bool IsManifestPackage(StringPtr package) { return IsManifestText(package); }

ManifestContents::ManifestContents() : mEntries(new Entries()) {}

void ManifestContents::Set(StringPtr name, _dword length, _long offset, const Digest& md5, StringPtr package) {
  String normalised;
  const ItemKey key = ItemKeyOf(name, &normalised);
  // Some names yield a key but no normalised form; these are stored lower-cased.
  if (normalised.IsEmpty()) normalised = String(name).ToLower();
  // Must come before Find: growing replaces the whole table, and an entry pointer taken earlier
  // would dangle.
  Reserve(mEntries->Count() + 1);
  Entries::Entry* entry = mEntries->Find(key);
  if (entry == _null) entry = mEntries->Insert(key);
  if (entry == _null) return;
  entry->mValue.mName = static_cast<String&&>(normalised);
  entry->mValue.mLength = length;
  entry->mValue.mOffset = offset;
  entry->mValue.mMd5 = md5;
  entry->mValue.mPackage = package.Str();
  if (!package.IsEmpty() && !HasPackage(package)) {
    mPackages.Add(String(package));
    mPackageSet.Insert(String(package).ToLower());
  }
  if (offset != -1) {
    // Offsets above 2 GB are held as negative numbers, so the cast restores them. The 64-bit sum
    // cannot wrap: 0xFFFFFF00 plus 0x200 gives 0x100000100, which is capped at 0xFFFFFFFF.
    const _qword end = _qword(_dword(offset)) + length;
    if (end > mTotalSize) mTotalSize = end > 0xFFFFFFFFu ? 0xFFFFFFFFu : _dword(end);
  }
}

const ManifestEntry* ManifestContents::Find(StringPtr name) const { return Find(ItemKeyOf(name)); }

const ManifestEntry* ManifestContents::Find(const ItemKey& key) const {
  const Entries::Entry* entry = mEntries->Find(key);
  return entry != _null ? &entry->mValue : _null;
}

_bool ManifestContents::Remove(StringPtr name) { return mEntries->Remove(ItemKeyOf(name)); }

void ManifestContents::Clear() {
  mEntries.reset(new Entries());
  mPackages.Clear(_true);
  mPackageSet.Clear();
  mVersion = 0;
  mTotalSize = 0;
  mBase = String();
}

void ManifestContents::Reserve(_dword count) {
  // Allows two entries per chain on average. With 100 chains, 200 entries stay as they are, while
  // 201 ask for a divisor based on 402.
  if (count > 2 * mEntries->Divisor()) Rebuild(KeyTableDivisor(2 * count));
}

void ManifestContents::Swap(ManifestContents& other) {
  mEntries.swap(other.mEntries);
  std::swap(mPackages, other.mPackages);
  // The set is not swapped but built anew from the array just taken over. Since other is cleared
  // at the end, it must be a different object.
  mPackageSet.Clear();
  for (const String& package : mPackages) mPackageSet.Insert(String(package).ToLower());
  std::swap(mVersion, other.mVersion);
  std::swap(mTotalSize, other.mTotalSize);
  std::swap(mBase, other.mBase);
  other.Clear();
}

_bool ManifestContents::HasPackage(StringPtr name) const {
  // Asked once per entry while a manifest loads: short names are lowered on
  // the stack.
  _char lowered[kManifestNameLimit + 1];
  _dword length = 0;
  for (const _char* p = name.Str(); *p != 0; ++p) {
    if (length == kManifestNameLimit) return mPackageSet.Find(String(name).ToLower()) != _null;
    lowered[length++] = FoldLower(*p);
  }
  lowered[length] = 0;
  return mPackageSet.FindText(lowered) != _null;
}

// The same entries, in the same order, over more chains.
void ManifestContents::Rebuild(_dword divisor) {
  std::unique_ptr<Entries> entries(new Entries(divisor));
  for (Entries::Entry* entry = mEntries->Head(); entry != _null; entry = entry->Next()) {
    Entries::Entry* copy = entries->Insert(entry->mKey);
    if (copy == _null) return;
    copy->mValue = static_cast<ManifestEntry&&>(entry->mValue);
  }
  // Pointers to entries of the old table, such as those Find returned, end with it here.
  mEntries.swap(entries);
}

}  // namespace Orvex
