/*
 * Fills an in-memory archive from an image and opens streams on its items.
 */
#include "engine/storage/MemArchive.h"

#include "engine/common/Path.h"
#include "engine/storage/MemoryImage.h"

namespace Orvex {

namespace {

// Passes each parsed item to the archive given as user pointer; images carry no checksums, so the
// zero digest is stored.
void LoadItem(StringPtr name, const _byte* data, _dword length, void* archive) {
  static_cast<MemArchive*>(archive)->WriteItem(name, data, length, kZeroDigest);
}

}  // namespace

MemArchive::MemArchive(ResourceLock* lock, StringPtr name, StringPtr extension)
    : MemoryItemArchive(lock, name, extension) {}

_bool MemArchive::Load(const void* data, _dword length) {
  // Held across the whole load, while WriteItem takes it again for each item, so the lock must be
  // re-entrant.
  LockScope hold(mLock);
  return ReadMemoryImage(data, length, LoadItem, this);
}

IDataStream* MemArchive::OpenStream(StringPtr name) { return OpenItem(name, CombinePath(mName, name)); }

_bool MemArchive::WriteItem(StringPtr name, const void* data, _dword length, const Digest& checksum) {
  LockScope hold(mLock);
  return mItems.Write(KeyOf(name), data, length, checksum);
}

}  // namespace Orvex
