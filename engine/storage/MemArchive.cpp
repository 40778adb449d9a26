#include "engine/storage/MemArchive.h"

#include "engine/common/Path.h"
#include "engine/storage/ArchiveName.h"
#include "engine/storage/MemStream.h"
#include "engine/storage/MemoryImage.h"

namespace Orvex {

namespace {

void LoadItem(StringPtr name, const _byte* data, _dword length, void* archive) {
  static_cast<MemArchive*>(archive)->WriteItem(name, data, length, kZeroDigest);
}

}  // namespace

MemArchive::MemArchive(ResourceLock* lock, StringPtr name, StringPtr extension)
    : DataArchive(lock, name, extension) {}

_bool MemArchive::Load(const void* data, _dword length) {
  LockScope hold(mLock);
  return ReadMemoryImage(data, length, LoadItem, this);
}

IDataStream* MemArchive::OpenStream(StringPtr name) {
  LockScope hold(mLock);
  const MemoryItem* item = mItems.Find(ItemName(name, mExtension));
  if (item == _null) return _null;
  return new MemStream(mLock, CombinePath(mName, name), item->mBlock, item->mLength, item->mChecksum);
}

_bool MemArchive::WriteItem(StringPtr name, const void* data, _dword length, const Digest& checksum) {
  LockScope hold(mLock);
  return mItems.Write(ItemName(name, mExtension), data, length, checksum);
}

_bool MemArchive::RemoveItem(StringPtr name) {
  LockScope hold(mLock);
  return mItems.Remove(ItemName(name, mExtension));
}

_bool MemArchive::GetItemInfo(StringPtr name, _dword& length, Digest& checksum) {
  LockScope hold(mLock);
  return mItems.GetInfo(ItemName(name, mExtension), length, checksum);
}

_bool MemArchive::HasItem(StringPtr name) {
  LockScope hold(mLock);
  return mItems.Find(ItemName(name, mExtension)) != _null;
}

_long MemArchive::Enumerate(ArchiveCallback callback, void* user1, void* user2) {
  LockScope hold(mLock);
  return mItems.Enumerate(callback, user1, user2);
}

}  // namespace Orvex
