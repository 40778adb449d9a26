/*
 * Looks up, removes and lists in-memory items, taking the archive's lock around each table access.
 * Every name given by a caller goes through KeyOf first, so lookups and writes agree on the same
 * key.
 */
#include "engine/storage/MemoryItemArchive.h"

#include "engine/storage/ArchiveName.h"
#include "engine/storage/MemStream.h"

namespace Orvex {

String MemoryItemArchive::KeyOf(StringPtr name) const { return ItemName(name, mExtension); }

IDataStream* MemoryItemArchive::OpenItem(StringPtr name, StringPtr streamName) {
  LockScope hold(mLock);
  const MemoryItem* item = mItems.Find(KeyOf(name));
  if (item == _null) return _null;
  // Must happen under the lock: the stream takes its own reference to the block, and until then a
  // removal could free it.
  return new MemStream(mLock, streamName, item->mBlock, item->mLength, item->mChecksum);
}

_bool MemoryItemArchive::RemoveItem(StringPtr name) {
  LockScope hold(mLock);
  return mItems.Remove(KeyOf(name));
}

_bool MemoryItemArchive::GetItemInfo(StringPtr name, _dword& length, Digest& checksum) {
  LockScope hold(mLock);
  return mItems.GetInfo(KeyOf(name), length, checksum);
}

_bool MemoryItemArchive::HasItem(StringPtr name) {
  LockScope hold(mLock);
  return mItems.Find(KeyOf(name)) != _null;
}

_long MemoryItemArchive::Enumerate(ArchiveCallback callback, void* user1, void* user2) {
  LockScope hold(mLock);
  // The callback runs with the lock held, and should not add or remove items while the table is
  // being walked.
  return mItems.Enumerate(callback, user1, user2);
}

}  // namespace Orvex
