// Space of a hash archive's writable file: first-fit reuse of free chunks,
// merging of released neighbours and shrinking of a free tail.

#include "engine/storage/HashArchive.h"

namespace Orvex {

_qword HashArchive::WritableEnd() const {
  const _qword size = mWritableFile.Size();
  return size > mWritableOffset ? size - mWritableOffset : 0;
}

// The next unused entry from the search cursor, wrapping once around.
_dword HashArchive::FindUnusedEntry() {
  const _dword count = mWritableTable.Count();
  for (_dword step = 0; step < count; ++step) {
    const _dword index = (mCursor + step) % count;
    if (mWritableTable[index].IsUnused()) {
      mCursor = index;
      return index;
    }
  }
  return kNoEntry;
}

// An entry with a chunk of at least `length` bytes: the first free chunk
// that is large enough (its front part, or the whole when it fits exactly
// or no entry is left to record the rest), or new space at the end of the
// file.
_dword HashArchive::AllocateEntry(_dword length, _bool& tableFull) {
  for (_dword k = 0; k < mFreeItems.Count(); ++k) {
    const _dword freeIndex = mFreeItems[k];
    HashEntry& free = mWritableTable[freeIndex];
    if (free.mChunkLength < length) continue;
    // The entry is found before the free chunk shrinks, so a full table
    // never loses space.
    const _dword index = free.mChunkLength == length ? kNoEntry : FindUnusedEntry();
    if (index == kNoEntry) {
      mFreeItems.RemoveAt(k);
      return freeIndex;
    }
    const _dword offset = free.mChunkOffset;
    free.mChunkOffset += length;
    free.mChunkLength -= length;
    if (!WriteEntry(freeIndex)) {
      free.mChunkOffset = offset;
      free.mChunkLength += length;
      return kNoEntry;
    }
    mWritableTable[index].mChunkOffset = offset;
    mWritableTable[index].mChunkLength = length;
    return index;
  }
  return AllocateAtEnd(length, tableFull);
}

_dword HashArchive::AllocateAtEnd(_dword length, _bool& tableFull) {
  const _dword index = FindUnusedEntry();
  if (index == kNoEntry) {
    tableFull = _true;
    return kNoEntry;
  }
  const _qword end = WritableEnd();
  if (end + length > 0xFFFFFFFFu) return kNoEntry;
  mWritableTable[index].mChunkOffset = _dword(end);
  mWritableTable[index].mChunkLength = length;
  return index;
}

// Gives an entry's chunk back: it joins a free neighbour on either side or
// becomes a free chunk of its own. Entries that give space up are written
// before entries that take it, so a stop between two writes can only leave
// space unused, never claimed twice.
_bool HashArchive::ReleaseChunk(_dword index) {
  HashEntry& entry = mWritableTable[index];
  const _dword offset = entry.mChunkOffset;
  const _dword length = entry.mChunkLength;
  _dword at = 0;
  while (at < mFreeItems.Count() && mWritableTable[mFreeItems[at]].mChunkOffset < offset) ++at;
  HashEntry* before = at > 0 ? &mWritableTable[mFreeItems[at - 1]] : _null;
  HashEntry* after = at < mFreeItems.Count() ? &mWritableTable[mFreeItems[at]] : _null;
  const _bool joinBefore = before != _null && _qword(before->mChunkOffset) + before->mChunkLength == offset;
  const _bool joinAfter = after != _null && _qword(offset) + length == after->mChunkOffset;

  _bool ok = _true;
  if (!joinBefore && !joinAfter) {
    entry.MakeFree();
    ok = WriteEntry(index);
    mFreeItems.Insert(index, at);
  } else {
    entry = HashEntry();
    ok = WriteEntry(index);
    if (joinBefore && joinAfter) {
      const _dword afterIndex = mFreeItems[at];
      const _dword afterLength = after->mChunkLength;
      *after = HashEntry();
      ok = WriteEntry(afterIndex) && ok;
      mFreeItems.RemoveAt(at);
      before->mChunkLength += length + afterLength;
      ok = WriteEntry(mFreeItems[at - 1]) && ok;
    } else if (joinBefore) {
      before->mChunkLength += length;
      ok = WriteEntry(mFreeItems[at - 1]) && ok;
    } else {
      after->mChunkOffset = offset;
      after->mChunkLength += length;
      ok = WriteEntry(mFreeItems[at]) && ok;
    }
  }
  return TrimFreeTail() && ok;
}

// A free chunk that reaches the end of the file is cut off: its entry is
// cleared first, then the file shortened to where the chunk began.
_bool HashArchive::TrimFreeTail() {
  if (mFreeItems.IsEmpty()) return _true;
  const _dword last = mFreeItems[mFreeItems.Count() - 1];
  HashEntry& free = mWritableTable[last];
  const _qword end = WritableEnd();
  if (free.mChunkOffset > end || _qword(free.mChunkOffset) + free.mChunkLength < end) return _true;
  const _dword offset = free.mChunkOffset;
  free = HashEntry();
  mFreeItems.RemoveAt(mFreeItems.Count() - 1);
  return WriteEntry(last) && mWritableFile.SetLength(_qword(mWritableOffset) + offset);
}

}  // namespace Orvex
