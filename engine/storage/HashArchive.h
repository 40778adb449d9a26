#pragma once

#include <memory>

#include "engine/common/Array.h"
#include "engine/common/Hash.h"
#include "engine/storage/HashArchiveEntry.h"
#include "engine/storage/ItemKey.h"
#include "engine/storage/PackArchive.h"

namespace Orvex {

// Any number of resources in one file (type 2), found by the 16-byte key of
// their name (engine/storage/HashArchiveFormat.h has the layout). It can be
// opened on a read-only base file and a writable file: items of the
// writable file hide the base's items of the same key, deleting a base item
// writes a deletion record, freed space of the writable file is reused
// first-fit and the file shrinks when its tail becomes free.
//
// Every write keeps the file openable with each item committed before it
// intact, should the process stop at any point: a chunk's bytes are written
// before the entry that points at it, a replaced item is released only once
// its successor is in place, and entries that give up space are written
// before entries that take it.
class HashArchive : public PackArchive {
 public:
  HashArchive(ResourceLock* lock, StringPtr name);
  ~HashArchive() override;

  // Opens one file of the archive: the read-only base first, then (or only)
  // the writable file. Failures are logged ("[RM] ...", also to the error
  // log) and leave the archive unusable.
  _bool Open(StringPtr path, _bool writable, _dword baseOffset, _dword reserved);
  // A new, empty writable file with room for maxCount entries (kept within
  // 64 to 65536).
  _bool Create(StringPtr path, _dword maxCount);
  // Closes every gap of the writable file: chunks move into free space
  // before them, last chunk first; a chunk that fits no gap before it goes
  // to the end of the file and comes back once its own space has joined
  // the gap. The freed tail is cut off. Each move copies the chunk, then
  // points a new entry at it, then releases the old chunk: a stop at any
  // point keeps every item.
  _bool Compact();

  _dword GetType() const override { return _ARCHIVE_HASH; }
  // Also written into the writable file's header.
  void SetVersion(_long version) override;
  IDataStream* OpenStream(StringPtr name) override;
  _bool WriteItem(StringPtr name, const void* data, _dword length, const Digest& checksum) override;
  _bool RemoveItem(StringPtr name) override;
  _bool GetItemInfo(StringPtr name, _dword& length, Digest& checksum) override;
  _bool HasItem(StringPtr name) override;
  // Names are "<" and the 32 hexadecimal digits of each item's key.
  _long Enumerate(ArchiveCallback callback, void* user1, void* user2) override;

  // The readable name stored (masked) beside an item; false when the item
  // was written under its key alone or cannot be read.
  _bool GetStoredName(StringPtr name, String& stored);

 private:
  static constexpr _dword kNoEntry = 0xFFFFFFFFu;
  using KeyMap = Hash<ItemKey, HashEntry*>;

  // Opening (HashArchiveOpen.cpp).
  _bool ReadHeaderAndTable(File& file, StringPtr path, _dword base, _bool writable, Array<HashEntry>& table);
  void CheckEntries(Array<HashEntry>& table, _qword span, _dword source);
  void DropOverlappingFreeChunks();
  void BuildKeyMap(Array<_dword>& superseded);
  void MarkCleanClose();

  // Writing (HashArchiveWrite.cpp).
  _dword WriteChunk(const ItemKey& key, const String& storedName, const void* data, _dword length, _dword code,
                    const Digest& checksum, _bool& tableFull);
  _bool WriteChunkBytes(const HashEntry& entry, const String& storedName, const void* data, _dword length);
  _bool WriteEntry(_dword index);

  // Compaction (HashArchiveCompact.cpp).
  _bool MoveForward(_bool& moved);
  _bool MoveChunk(_dword index, _bool toEnd, _bool& moved);
  _bool SlideAfterFirstGap(_bool& moved);
  _bool CopyChunkBytes(_dword from, _dword to, _dword length);

  // Space of the writable file (HashArchiveSpace.cpp).
  _dword AllocateEntry(_dword length, _bool& tableFull);
  _dword AllocateAtEnd(_dword length, _bool& tableFull);
  _dword FindUnusedEntry();
  _bool ReleaseChunk(_dword index);
  _bool TrimFreeTail();
  _qword WritableEnd() const;

  _dword IndexOf(const HashEntry* entry) const { return _dword(entry - mWritableTable.begin()); }
  File& FileOf(const HashEntry& entry) {
    return entry.mSource == kSourceReadOnly ? mReadOnlyFile : mWritableFile;
  }
  _dword OffsetOf(const HashEntry& entry) const {
    return entry.mSource == kSourceReadOnly ? mReadOnlyOffset : mWritableOffset;
  }
  HashEntry* Find(StringPtr name) const;

  _dword mCursor = 0;
  Array<HashEntry> mWritableTable;
  Array<_dword> mFreeItems;  // free chunks of the writable table, by ascending offset
  Array<HashEntry> mReadOnlyTable;
  _bool mWritableLoaded = _false;
  _bool mMarkOnClose = _false;  // opened for writing with Open
  _dword mReserved = 0;
  std::unique_ptr<KeyMap> mItems;
};

}  // namespace Orvex
