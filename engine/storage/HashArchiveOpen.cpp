// Opening and creating hash archive files, and the key map over their tables.

#include <algorithm>

#include "engine/common/ByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/storage/HashArchive.h"

namespace Orvex {

namespace {

using namespace HashArchiveFormat;

_bool Fail(const _char* format, StringPtr path) {
  PrintTraceAndError(format, path.Str());
  return _false;
}

_dword Word(const _byte* at) { return _dword(at[0]) | _dword(at[1]) << 8 | _dword(at[2]) << 16 | _dword(at[3]) << 24; }

_bool Within(_qword start, _qword length, _qword begin, _qword end) {
  return start >= begin && start + length <= end;
}

// The chunk of a used entry lies past the table and inside the file, and
// its name and data lie inside the chunk after the chunk header.
_bool FitsTheFile(const HashEntry& entry, _qword tableEnd, _qword span) {
  const _qword chunk = entry.mChunkOffset;
  const _qword chunkEnd = chunk + entry.mChunkLength;
  if (!Within(chunk, entry.mChunkLength, tableEnd, span)) return _false;
  if (entry.IsFreeChunk()) return _true;
  return Within(entry.mNameOffset, entry.mNameLength, chunk + kChunkHeaderSize, chunkEnd) &&
         Within(entry.mDataOffset, entry.mDataLength, chunk + kChunkHeaderSize, chunkEnd);
}

struct ChunkRange {
  _dword mOffset;
  _dword mLength;
  _dword mIndex;
  _bool operator<(const ChunkRange& other) const { return mOffset < other.mOffset; }
};

}  // namespace

_bool HashArchive::Open(StringPtr path, _bool writable, _dword baseOffset, _dword reserved) {
  LockScope hold(mLock);
  File& file = writable ? mWritableFile : mReadOnlyFile;
  if (!(writable ? file.OpenForUpdate(path) : file.OpenForRead(path))) {
    return Fail(u"[RM] Open archive file failed: %ls", path);
  }
  mReserved = reserved;
  Array<HashEntry> table;
  if (!ReadHeaderAndTable(file, path, baseOffset, writable, table)) {
    file.Close();
    return _false;
  }
  if (writable) {
    mWritable = _true;
    mWritableOffset = baseOffset;
    mWritableTable = static_cast<Array<HashEntry>&&>(table);
    mWritableLoaded = _true;
    mMarkOnClose = _true;
  } else {
    mReadOnlyOffset = baseOffset;
    mReadOnlyTable = static_cast<Array<HashEntry>&&>(table);
  }
  mFreeItems.Clear();
  if (mWritableLoaded) {
    DropOverlappingFreeChunks();
    for (_dword i = 0; i < mWritableTable.Count(); ++i) {
      if (mWritableTable[i].IsFreeChunk()) mFreeItems.Add(i);
    }
    std::sort(mFreeItems.begin(), mFreeItems.end(), [this](_dword a, _dword b) {
      return mWritableTable[a].mChunkOffset < mWritableTable[b].mChunkOffset;
    });
  }
  Array<_dword> superseded;
  BuildKeyMap(superseded);
  // A write cut short between an item's new entry and the release of the
  // one it replaced leaves both: the later entry wins, the other is freed.
  if (writable) {
    for (_dword index : superseded) {
      PrintTraceAndError(u"[RM] Superseded item entry released, offset 0x%x", index * kEntrySize);
      ReleaseChunk(index);
    }
  }
  return _true;
}

_bool HashArchive::ReadHeaderAndTable(File& file, StringPtr path, _dword base, _bool writable,
                                      Array<HashEntry>& table) {
  _byte token[8];
  if (!file.Seek(base) || !file.Read(token, sizeof(token))) return Fail(u"[RM] Can't read file token: %ls", path);
  if (Word(token) != kMagic || Word(token + 4) != kFormat) {
    PrintTraceAndError(u"[RM] Magic error: %ls 0x%x 0x%x", path.Str(), Word(token), Word(token + 4));
    return _false;
  }
  _byte word[4];
  if (!file.Read(word, 4)) return Fail(u"[RM] Read version failed: %ls", path);
  const _long version = _long(Word(word));
  _byte flags[kPackageFlagSize];
  if (!file.Read(flags, kPackageFlagSize)) return Fail(u"[RM] Read reserved failed: %ls", path);
  if (writable) {
    const _byte zeros[kPackageFlagSize] = {};
    if (!file.Seek(_qword(base) + kPackageFlagOffset) || !file.Write(zeros, kPackageFlagSize)) {
      return Fail(u"[RM] Clear package flag failed: %ls", path);
    }
  }
  if (!file.Read(word, 4)) return Fail(u"[RM] Read max file item count failed: %ls", path);
  const _dword count = Word(word);
  if (count < kMinItemCount || count > kMaxItemCount) {
    PrintTraceAndError(u"[RM] Max file item count error: %ls 0x%x", path.Str(), count);
    return _false;
  }
  ByteBuffer bytes;
  if (!bytes.Create(count * kEntrySize) || !file.Read(bytes.Data(), bytes.Size())) {
    return Fail(u"[RM] Read file items failed: %ls", path);
  }
  table.Clear(_true);
  table.Grow(count);
  for (_dword i = 0; i < count; ++i) table.Add(DecodeEntry(bytes.Data() + i * kEntrySize, i));
  const _qword size = file.Size();
  CheckEntries(table, size > base ? size - base : 0, writable ? kSourceWritable : kSourceReadOnly);
  mVersion = version;
  return _true;
}

// Entries whose code or chunk cannot be right are logged and left alone:
// never read, never reused, never written back.
void HashArchive::CheckEntries(Array<HashEntry>& table, _qword span, _dword source) {
  const _qword tableEnd = kTableOffset + _qword(table.Count()) * kEntrySize;
  for (_dword i = 0; i < table.Count(); ++i) {
    HashEntry& entry = table[i];
    entry.mSource = source;
    if (entry.mChunkOffset == 0) continue;
    const _dword code = entry.mMagicCode;
    if (code != kUseCode && code != kDeleteCode && code != kFreeCode) {
      PrintTraceAndError(u"[RM] Invalid magic code 0x%x, offset 0x%x", code, i * kEntrySize);
      entry.mSource = kSourceDamaged;
    } else if (code == kFreeCode && source == kSourceReadOnly) {
      entry.mSource = kSourceDamaged;  // free space of a file never written: nothing to track
    } else if (!FitsTheFile(entry, tableEnd, span)) {
      PrintTraceAndError(u"[RM] Invalid item entry 0x%x, offset 0x%x", code, i * kEntrySize);
      entry.mSource = kSourceDamaged;
    }
  }
}

// A free chunk that overlaps any other chunk would let new data overwrite
// an item: such space is left unused.
void HashArchive::DropOverlappingFreeChunks() {
  Array<ChunkRange> ranges;
  for (_dword i = 0; i < mWritableTable.Count(); ++i) {
    const HashEntry& entry = mWritableTable[i];
    if (entry.IsItem() || entry.IsDeletion() || entry.IsFreeChunk()) {
      ranges.Add(ChunkRange{entry.mChunkOffset, entry.mChunkLength, i});
    }
  }
  std::sort(ranges.begin(), ranges.end());
  _qword reach = 0;  // end of the chunks before
  for (_dword k = 0; k < ranges.Count(); ++k) {
    const ChunkRange& range = ranges[k];
    const _qword end = _qword(range.mOffset) + range.mLength;
    const _bool overlapsNext = k + 1 < ranges.Count() && end > ranges[k + 1].mOffset;
    HashEntry& entry = mWritableTable[range.mIndex];
    if (entry.IsFreeChunk() && (range.mOffset < reach || overlapsNext)) {
      PrintTraceAndError(u"[RM] Overlapping free chunk left unused, offset 0x%x", range.mIndex * kEntrySize);
      entry.mSource = kSourceDamaged;
    }
    reach = std::max(reach, end);
  }
}

// Items of the base, then of the writable file. A deletion record hides an
// item of the base only: an item of the writable file under the same key
// is the base item's replacement and stays, whatever the table order.
void HashArchive::BuildKeyMap(Array<_dword>& superseded) {
  mItems.reset(new KeyMap(KeyTableDivisor(mReadOnlyTable.Count() + mWritableTable.Count())));
  auto set = [this](HashEntry& entry) {
    const ItemKey key{{entry.mKey[0], entry.mKey[1], entry.mKey[2], 0}};
    KeyMap::Entry* found = mItems->Find(key);
    HashEntry* previous = found != _null ? found->mValue : _null;
    if (found == _null) found = mItems->Insert(key);
    if (found != _null) found->mValue = &entry;
    return previous;
  };
  for (HashEntry& entry : mReadOnlyTable) {
    if (entry.IsItem()) {
      set(entry);
    } else if (entry.IsDeletion()) {
      mItems->Remove(ItemKey{{entry.mKey[0], entry.mKey[1], entry.mKey[2], 0}});
    }
  }
  for (HashEntry& entry : mWritableTable) {
    if (!entry.IsDeletion()) continue;
    const ItemKey key{{entry.mKey[0], entry.mKey[1], entry.mKey[2], 0}};
    const KeyMap::Entry* found = mItems->Find(key);
    if (found != _null && found->mValue->mSource == kSourceReadOnly) mItems->Remove(key);
  }
  for (HashEntry& entry : mWritableTable) {
    if (!entry.IsItem()) continue;
    const HashEntry* previous = set(entry);
    if (previous != _null && previous->mSource == kSourceWritable) superseded.Add(IndexOf(previous));
  }
}

_bool HashArchive::Create(StringPtr path, _dword maxCount) {
  LockScope hold(mLock);
  const _dword count = std::min(std::max(maxCount, kMinItemCount), kMaxItemCount);
  if (!mWritableFile.Create(path)) return _false;
  ByteBuffer bytes;
  if (!bytes.Create(kTableOffset + count * kEntrySize)) return _false;
  const _dword header[] = {kMagic, kFormat, _dword(mVersion), 0, 0, 0, 0, 0, 0, count};
  for (_dword i = 0; i < 10; ++i) {
    for (_dword b = 0; b < 4; ++b) bytes.Data()[4 * i + b] = _byte(header[i] >> (8 * b));
  }
  mWritableTable.Clear(_true);
  mWritableTable.Grow(count);
  HashEntry unused;
  unused.mMagicCode = kUnusedCode;
  for (_dword i = 0; i < count; ++i) {
    _byte entry[kEntrySize];
    EncodeEntry(unused, i, entry);
    std::copy(entry, entry + kEntrySize, bytes.Data() + kTableOffset + i * kEntrySize);
    mWritableTable.Add(unused);
  }
  if (!mWritableFile.Write(bytes.Data(), bytes.Size())) {
    mWritableTable.Clear(_true);
    mWritableFile.Close();
    return _false;
  }
  mWritable = _true;
  mWritableOffset = 0;
  mWritableLoaded = _true;
  mFreeItems.Clear();
  mCursor = 0;
  Array<_dword> superseded;
  BuildKeyMap(superseded);
  return _true;
}

// A file opened for writing is marked as cleanly closed: the magic and 20
// zero bytes in its package flag area.
void HashArchive::MarkCleanClose() {
  if (!mMarkOnClose || !mWritableFile.IsOpen()) return;
  _byte flags[kPackageFlagSize] = {};
  for (_dword b = 0; b < 4; ++b) flags[b] = _byte(kMagic >> (8 * b));
  if (mWritableFile.Seek(_qword(mWritableOffset) + kPackageFlagOffset)) mWritableFile.Write(flags, sizeof(flags));
}

}  // namespace Orvex
