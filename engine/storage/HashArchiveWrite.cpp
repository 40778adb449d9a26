// Writing and removing items of a hash archive.

#include <algorithm>

#include "engine/common/ByteBuffer.h"
#include "engine/common/Random.h"
#include "engine/storage/CompressionFormat.h"
#include "engine/storage/DataKey.h"
#include "engine/storage/HashArchive.h"

namespace Orvex {

namespace {

using namespace HashArchiveFormat;

constexpr _dword kMaskPiece = 65536;

// Low byte first whatever the machine's own order: 65536 is written as 00 00 01 00.
void PutWord(_byte* at, _dword value) {
  for (int i = 0; i < 4; ++i) at[i] = _byte(value >> (8 * i));
}

}  // namespace

_bool HashArchive::WriteItem(StringPtr name, const void* data, _dword length, const Digest& checksum) {
  LockScope hold(mLock);
  if (!mWritableLoaded) return _false;
  String storedName;
  const ItemKey key = ItemKeyOf(name, &storedName);
  HashEntry* replaced = Find(name);
  _bool tableFull = _false;
  _dword index = WriteChunk(key, storedName, data, length, kUseCode, checksum, tableFull);
  if (index == kNoEntry && tableFull && replaced != _null && replaced->mSource == kSourceWritable &&
      kChunkHeaderSize + _qword(storedName.Length()) * sizeof(_char) + length <= replaced->mChunkLength) {
    // No entry to spare: the old item makes room first. Its own chunk is
    // then certain to take the new one, so the write cannot be lost.
    mItems->Remove(key);
    if (!ReleaseChunk(IndexOf(replaced))) return _false;
    replaced = _null;
    index = WriteChunk(key, storedName, data, length, kUseCode, checksum, tableFull);
  }
  if (index == kNoEntry) return _false;
  // The new item is in place; only now does the old one go.
  _bool ok = _true;
  if (replaced != _null && replaced->mSource == kSourceReadOnly) {
    // The new item already hides the base's: a table with no entry left for
    // the deletion record fails nothing that was asked.
    ok = WriteChunk(key, storedName, _null, 0, kDeleteCode, replaced->mChecksum, tableFull) != kNoEntry || tableFull;
  } else if (replaced != _null) {
    ok = ReleaseChunk(IndexOf(replaced));
  }
  KeyMap::Entry* entry = mItems->Find(key);
  if (entry == _null) entry = mItems->Insert(key);
  if (entry == _null) return _false;
  entry->mValue = &mWritableTable[index];
  return ok;
}

_bool HashArchive::RemoveItem(StringPtr name) {
  LockScope hold(mLock);
  HashEntry* entry = Find(name);
  if (entry == _null || !mWritableLoaded) return _false;
  String storedName;
  const ItemKey key = ItemKeyOf(name, &storedName);
  // mItems holds pointers to table entries, not the entries themselves, so entry can still be used
  // below.
  mItems->Remove(key);
  if (entry->mSource == kSourceReadOnly) {
    _bool tableFull = _false;
    return WriteChunk(key, storedName, _null, 0, kDeleteCode, entry->mChecksum, tableFull) != kNoEntry;
  }
  return ReleaseChunk(IndexOf(entry));
}

// A chunk for an item or a deletion record: the chunk's bytes first, then
// its entry. The index of the entry, or kNoEntry (tableFull tells a full
// table from a failed write).
_dword HashArchive::WriteChunk(const ItemKey& key, const String& storedName, const void* data, _dword length,
                               _dword code, const Digest& checksum, _bool& tableFull) {
  tableFull = _false;
  const _dword nameBytes = storedName.Length() * _dword(sizeof(_char));
  // Added in 64 bits: in 32, a length near 0xFFFFFFFF plus header and name would wrap to a small
  // number and pass the check.
  const _qword chunkLength = _qword(kChunkHeaderSize) + nameBytes + length;
  if (chunkLength > 0xFFFFFFFFu) return kNoEntry;
  const _dword index = AllocateEntry(_dword(chunkLength), tableFull);
  if (index == kNoEntry) return kNoEntry;
  HashEntry& entry = mWritableTable[index];
  entry.mMagicCode = code;
  // Header, name and data lie back to back: a name of 5 characters puts the data 10 bytes after
  // mNameOffset.
  entry.mNameOffset = entry.mChunkOffset + kChunkHeaderSize;
  entry.mNameLength = nameBytes;
  // Starts at 1, since a mask of 0 would leave the name bytes unchanged.
  entry.mNameMask = _dword(RandomRange(1, 255));
  entry.mDataOffset = entry.mNameOffset + nameBytes;
  entry.mDataLength = length;
  entry.mCompressed = IsCompressedData(data, length) ? 1 : 0;
  entry.mKey[0] = key.mWords[0];
  entry.mKey[1] = key.mWords[1];
  entry.mKey[2] = key.mWords[2];
  entry.mSource = kSourceWritable;
  entry.mReserved = 0;
  entry.mChecksum = checksum;
  if (!WriteChunkBytes(entry, storedName, data, length) || !WriteEntry(index)) {
    // Gives back what AllocateEntry took; otherwise the entry would stay in use for an item that
    // was not written.
    ReleaseChunk(index);
    return kNoEntry;
  }
  return index;
}

_bool HashArchive::WriteChunkBytes(const HashEntry& entry, const String& storedName, const void* data,
                                   _dword length) {
  ByteBuffer head;
  if (!head.Create(kChunkHeaderSize + entry.mNameLength)) return _false;
  _byte* bytes = head.Data();
  PutWord(bytes, kUseCode);
  PutWord(bytes + 4, entry.mChunkLength);
  PutWord(bytes + 8, 0);
  PutWord(bytes + 12, entry.mNameLength);
  for (_dword i = 0; i < storedName.Length(); ++i) {
    // Low byte first, both bytes masked: 'a' (0x0061) with mask 5 is stored as 0x64, 0x05.
    bytes[kChunkHeaderSize + 2 * i] = _byte(storedName[i] ^ entry.mNameMask);
    bytes[kChunkHeaderSize + 2 * i + 1] = _byte((storedName[i] >> 8) ^ entry.mNameMask);
  }
  if (!mWritableFile.Seek(_qword(mWritableOffset) + entry.mChunkOffset) ||
      !mWritableFile.Write(head.Data(), head.Size())) {
    return _false;
  }
  const DataKey key = DataKey::Current();
  // The file position is already just behind the name, so the data need no seek of their own.
  if (!key.IsActive()) return length == 0 || mWritableFile.Write(data, length);
  ByteBuffer piece;
  if (!piece.Create(std::min(length, kMaskPiece)) && length != 0) return _false;
  for (_dword done = 0; done < length;) {
    // 150000 bytes go out as 65536, 65536 and 18928. Each piece is masked in a copy, because the
    // caller's data must stay as they are.
    const _dword n = std::min(length - done, kMaskPiece);
    std::copy(static_cast<const _byte*>(data) + done, static_cast<const _byte*>(data) + done + n, piece.Data());
    key.Apply(piece.Data(), n, done);
    if (!mWritableFile.Write(piece.Data(), n)) return _false;
    done += n;
  }
  return _true;
}

_bool HashArchive::WriteEntry(_dword index) {
  _byte bytes[kEntrySize];
  EncodeEntry(mWritableTable[index], index, bytes);
  // Entry i starts i * kEntrySize bytes after kTableOffset, counted from mWritableOffset as the
  // chunks are.
  return mWritableFile.Seek(_qword(mWritableOffset) + kTableOffset + _qword(index) * kEntrySize) &&
         mWritableFile.Write(bytes, kEntrySize);
}

}  // namespace Orvex
