#include "engine/storage/ZipArchive.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/platform/WholeFile.h"
#include "engine/storage/ArchiveName.h"
#include "engine/storage/MemStream.h"
#include "engine/storage/ZipReader.h"

namespace Orvex {

namespace {

struct Staging {
  MemoryItemTable mItems;
  const String* mArchiveName;
  const String* mExtension;
};

void StageEntry(StringPtr name, const _byte* data, _dword length, _dword crc, void* staging) {
  Staging& s = *static_cast<Staging*>(staging);
  s.mItems.Write(ItemName(CombinePath(*s.mArchiveName, name), *s.mExtension), data, length, Digest{crc, 0, 0, 0});
}

}  // namespace

ZipArchive::ZipArchive(ResourceLock* lock, StringPtr name, StringPtr extension)
    : DataArchive(lock, LowerCanonicalPath(name), extension) {}

_bool ZipArchive::LoadFile(StringPtr path) {
  NamedByteBuffer bytes;
  return ReadWholeFile(path, bytes) && LoadMemory(bytes.Data(), bytes.Size());
}

_bool ZipArchive::LoadMemory(const void* data, _dword length) {
  LockScope hold(mLock);
  Staging staging = {MemoryItemTable(), &mName, &mExtension};
  if (!ReadZipEntries(static_cast<const _byte*>(data), length, mExtension, StageEntry, &staging)) return _false;
  staging.mItems.MoveInto(mItems);
  return _true;
}

IDataStream* ZipArchive::OpenStream(StringPtr name) {
  LockScope hold(mLock);
  const String item = ItemName(name, mExtension);
  const MemoryItem* found = mItems.Find(item);
  if (found == _null) return _null;
  return new MemStream(mLock, item, found->mBlock, found->mLength, found->mChecksum);
}

_bool ZipArchive::WriteItem(StringPtr name, const void* data, _dword length, const Digest& checksum) {
  LockScope hold(mLock);
  return mItems.Write(ItemName(CombinePath(mName, name), mExtension), data, length, checksum);
}

_bool ZipArchive::RemoveItem(StringPtr name) {
  LockScope hold(mLock);
  return mItems.Remove(ItemName(name, mExtension));
}

_bool ZipArchive::GetItemInfo(StringPtr name, _dword& length, Digest& checksum) {
  LockScope hold(mLock);
  return mItems.GetInfo(ItemName(name, mExtension), length, checksum);
}

_bool ZipArchive::HasItem(StringPtr name) {
  LockScope hold(mLock);
  return mItems.Find(ItemName(name, mExtension)) != _null;
}

_long ZipArchive::Enumerate(ArchiveCallback callback, void* user1, void* user2) {
  LockScope hold(mLock);
  return mItems.Enumerate(callback, user1, user2);
}

}  // namespace Orvex
