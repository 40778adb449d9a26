/*
 * Maps a resource type and a normalised name to a number, with one table per type. Add and Remove
 * work on the exact normalised name, while Find also tries a bare name under the manager's search
 * paths. Find counts lookups and hits as it goes, and GetHitRate divides the two.
 */
#include "engine/storage/ResourceCache.h"

#include "engine/common/Assert.h"
#include "engine/common/Kernel.h"
#include "engine/common/Path.h"
#include "engine/storage/IResourceManager.h"

namespace Orvex {

ResourceCache::~ResourceCache() { gKernel->SetResourceCounter(0); }

ResourceCache::Table* ResourceCache::TableOf(_dword type, _bool make) {
  if (!OV_ASSERT(type < _MAX_RESCACHE)) return _null;
  if (mTables[type] == _null && make) mTables[type].reset(new Table());
  return mTables[type].get();
}

_dword ResourceCache::Find(_dword type, StringPtr name) {
  // While the cache is off, a lookup is not counted, so the hit rate stays as it was. A result of
  // 0 means not found, so a stored 0 looks the same to the caller.
  if (mEnabled == 0 || !OV_ASSERT(type < _MAX_RESCACHE)) return 0;
  ++mLookups;
  const Table* table = mTables[type].get();
  if (table == _null) return 0;
  const String normalised = LowerCanonicalPath(name);
  const Table::Entry* entry = table->Find(normalised);
  IResourceManager* manager = gKernel->GetResourceManager();
  if (entry == _null && manager != _null && normalised.IndexOf(u'\\') < 0) {
    // Later search paths win: with three paths the order is 2, 1, 0. Counting i down to 1 and
    // using i - 1 keeps the unsigned index from wrapping.
    for (_dword i = manager->GetSearchPathCount(); entry == _null && i > 0; --i) {
      entry = table->Find(CombinePath(manager->GetSearchPath(i - 1), normalised));
    }
  }
  if (entry == _null) return 0;
  ++mHits;
  return entry->mValue;
}

void ResourceCache::Add(_dword type, StringPtr name, _dword value) {
  if (mEnabled == 0) return;
  Table* table = TableOf(type, _true);
  if (table == _null) return;
  const String normalised = LowerCanonicalPath(name);
  Table::Entry* entry = table->Find(normalised);
  if (entry == _null) entry = table->Insert(normalised);
  if (entry != _null) entry->mValue = value;
}

_bool ResourceCache::Remove(_dword type, StringPtr name) {
  Table* table = TableOf(type, _false);
  return table != _null && table->Remove(LowerCanonicalPath(name));
}

_dword ResourceCache::GetTotalCount() const {
  _dword count = 0;
  for (const auto& table : mTables) count += table != _null ? table->Count() : 0;
  return count;
}

_float ResourceCache::GetHitRate() const { return mLookups == 0 ? 0.0f : _float(mHits) / _float(mLookups); }

}  // namespace Orvex
