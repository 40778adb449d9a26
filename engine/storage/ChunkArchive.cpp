/*
 * Serves the items of one package file from a table that Open builds out of the manifest. Open
 * must succeed before streams can be had; it fills mItems with lengths, positions in the file and
 * checksums, and the other calls look names up there. OpenStream alone goes on to the file, by
 * handing a PackStream the item's place in it. Open and the calls that use the table hold mLock
 * throughout.
 */
#include "engine/storage/ChunkArchive.h"

#include "engine/common/Kernel.h"
#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/storage/DataKey.h"
#include "engine/storage/MainThreadLoad.h"
#include "engine/storage/PackStream.h"
#include "engine/storage/ResourceManifest.h"

namespace Orvex {

ChunkArchive::ChunkArchive(ResourceLock* lock, StringPtr name, const ResourceManifest* manifest)
    : PackArchive(lock, name, u""), mManifest(manifest), mItems(397) {
  // If the kernel has no manifest either, Open fails.
  if (mManifest == _null) mManifest = static_cast<const ResourceManifest*>(gKernel->GetResourceIndex());
}

_bool ChunkArchive::Open(StringPtr path, _bool writable, _dword baseOffset, _dword) {
  LockScope hold(mLock);
  if (writable) {
    PrintTraceAndError(u"[RM] Chunk archive is read-only : %ls", path.Str());
    return _false;
  }
  if (mManifest == _null) {
    PrintTraceAndError(u"[RM] Chunk archive has no manifest : %ls", path.Str());
    return _false;
  }
  if (!mReadOnlyFile.OpenForRead(path)) {
    PrintTraceAndError(u"[RM] Open archive file failed: %ls", path.Str());
    return _false;
  }
  mReadOnlyOffset = baseOffset;
  mItems.Clear();
  for (auto* e = mManifest->Contents().GetEntries().Head(); e != _null; e = e->Next()) {
    const ManifestEntry& entry = e->mValue;
    Item item;
    item.mLength = entry.mLength;
    // The sum is taken in 64 bits. With a base offset of 4096, an entry at 100 lies at 4196, and a
    // negative offset counts as 0 and gives 4096.
    item.mPosition = _qword(entry.mOffset < 0 ? 0 : entry.mOffset) + baseOffset;
    item.mMd5 = entry.mMd5;
    // For a name listed twice the last entry wins.
    if (auto* old = mItems.Find(entry.mName)) mItems.Remove(old);
    mItems.Insert(entry.mName, item);
  }
  return _true;
}

// Takes no lock itself, and the pointer leads into mItems, so callers use it only while they hold
// mLock.
const ChunkArchive::Item* ChunkArchive::Find(StringPtr name) const {
  auto* e = mItems.Find(LowerCanonicalPath(name));
  return e != _null ? &e->mValue : _null;
}

IDataStream* ChunkArchive::OpenStream(StringPtr name) {
  LockScope hold(mLock);
  const Item* item = Find(name);
  if (item == _null || !mReadOnlyFile.IsOpen()) return _null;
  ReportMainThreadLoad(name);
  return new PackStream(mLock, CombinePath(mName, name), &mReadOnlyFile, item->mPosition, item->mLength, item->mMd5,
                        DataKey::Current());
}

_bool ChunkArchive::GetItemInfo(StringPtr name, _dword& length, Digest& checksum) {
  LockScope hold(mLock);
  const Item* item = Find(name);
  if (item == _null) return _false;
  length = item->mLength;
  checksum = item->mMd5;
  return _true;
}

_bool ChunkArchive::HasItem(StringPtr name) {
  LockScope hold(mLock);
  return Find(name) != _null;
}

_long ChunkArchive::Enumerate(ArchiveCallback callback, void* user1, void* user2) {
  LockScope hold(mLock);
  _long count = 0;
  for (auto* e = mItems.Head(); e != _null; e = e->Next()) {
    // The callback runs under the lock and its result is ignored, so it cannot end the walk early.
    if (callback != _null) callback(e->mKey, user1, user2);
    ++count;
  }
  return count;
}

}  // namespace Orvex
