#include "engine/storage/HashArchive.h"

#include "engine/common/ByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/storage/DataKey.h"
#include "engine/storage/MainThreadLoad.h"
#include "engine/storage/PackStream.h"

namespace Orvex {

HashArchive::HashArchive(ResourceLock* lock, StringPtr name) : PackArchive(lock, name, u"") {}

HashArchive::~HashArchive() {
  LockScope hold(mLock);
  // Writes the mark only after Open for writing; a file made by Create alone gets none here.
  MarkCleanClose();
}

// Takes no lock itself: callers hold it for as long as they use the entry, because a write or a
// move can clear it or point the key elsewhere.
HashEntry* HashArchive::Find(StringPtr name) const {
  if (mItems == _null) return _null;
  const KeyMap::Entry* entry = mItems->Find(ItemKeyOf(name));
  return entry != _null ? entry->mValue : _null;
}

void HashArchive::SetVersion(_long version) {
  LockScope hold(mLock);
  mVersion = version;
  // With no writable file the number stays in memory: Create puts it in the new header, while Open
  // replaces it with the version it reads.
  if (!mWritableLoaded) return;
  const _qword position = mWritableFile.Tell();
  if (mWritableFile.Seek(_qword(mWritableOffset) + HashArchiveFormat::kVersionOffset)) {
    mWritableFile.WriteInt32(_dword(version));
  }
  mWritableFile.Seek(position);
}

IDataStream* HashArchive::OpenStream(StringPtr name) {
  LockScope hold(mLock);
  if (mItems == _null) return _null;
  // One normalisation gives the key and, in an archive without a name of
  // its own, the stream's name (what CombinePath would make of it).
  _char normalised[kPathUnits];
  const KeyMap::Entry* found = mItems->Find(ItemKeyOf(name, normalised));
  if (found == _null) return _null;
  const HashEntry* entry = found->mValue;
  ReportMainThreadLoad(name);
  String streamName = mName.IsEmpty() && normalised[0] != 0 ? String(normalised) : CombinePath(mName, name);
  return new PackStream(mLock, static_cast<String&&>(streamName), &FileOf(*entry),
                        _qword(OffsetOf(*entry)) + entry->mDataOffset, entry->mDataLength, entry->mChecksum,
                        DataKey::Current());
}

_bool HashArchive::GetItemInfo(StringPtr name, _dword& length, Digest& checksum) {
  LockScope hold(mLock);
  const HashEntry* entry = Find(name);
  if (entry == _null) return _false;
  length = entry->mDataLength;
  checksum = entry->mChecksum;
  return _true;
}

_bool HashArchive::HasItem(StringPtr name) {
  LockScope hold(mLock);
  return Find(name) != _null;
}

_bool HashArchive::GetStoredName(StringPtr name, String& stored) {
  LockScope hold(mLock);
  const HashEntry* entry = Find(name);
  if (entry == _null || entry->mNameLength < sizeof(_char)) return _false;
  ByteBuffer bytes;
  File& file = FileOf(*entry);
  if (!bytes.Create(entry->mNameLength) ||
      !file.ReadAt(_qword(OffsetOf(*entry)) + entry->mNameOffset, bytes.Data(), bytes.Size())) {
    return _false;
  }
  const _dword units = bytes.Size() / sizeof(_char);
  Array<_char> text;
  for (_dword i = 0; i < units; ++i) {
    // The mask is undone on each byte before the low and high halves are joined. With mask 0x5A,
    // the bytes 0x1B 0x5A become 0x41 0x00, the unit 0x0041.
    text.Add(_char((bytes.Data()[2 * i] ^ entry->mNameMask) | (bytes.Data()[2 * i + 1] ^ entry->mNameMask) << 8));
  }
  stored.Assign(text.begin(), units);
  return stored.Length() == units;
}

_long HashArchive::Enumerate(ArchiveCallback callback, void* user1, void* user2) {
  LockScope hold(mLock);
  if (mItems == _null) return 0;
  // The keys are taken first, so a callback may change the archive.
  Array<ItemKey> keys;
  for (const KeyMap::Entry* entry = mItems->Head(); entry != _null; entry = entry->Next()) keys.Add(entry->mKey);
  if (callback == _null) return _long(keys.Count());
  for (const ItemKey& key : keys) {
    // A callback that returns false ends the walk with -1, which differs from the 0 of an empty
    // archive.
    if (!callback(ItemKeyText(key), user1, user2)) return -1;
  }
  return _long(keys.Count());
}

}  // namespace Orvex
