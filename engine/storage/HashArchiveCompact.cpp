// Compaction of a hash archive's writable file.

#include <algorithm>

#include "engine/common/ByteBuffer.h"
#include "engine/storage/HashArchive.h"

namespace Orvex {

namespace {

constexpr _dword kCopyPiece = 65536;

}  // namespace

_bool HashArchive::Compact() {
  LockScope hold(mLock);
  if (!mWritableLoaded) return _false;
  for (_bool moved = _true; moved && !mFreeItems.IsEmpty();) {
    if (!MoveForward(moved)) return _false;
    if (!moved && !SlideAfterFirstGap(moved)) return _false;
  }
  return _true;
}

// One pass over the chunks, last first: each goes into the first free
// chunk that holds it when that lies before it.
_bool HashArchive::MoveForward(_bool& moved) {
  moved = _false;
  Array<_dword> chunks;
  for (_dword i = 0; i < mWritableTable.Count(); ++i) {
    if (mWritableTable[i].IsItem() || mWritableTable[i].IsDeletion()) chunks.Add(i);
  }
  std::sort(chunks.begin(), chunks.end(), [this](_dword a, _dword b) {
    return mWritableTable[a].mChunkOffset > mWritableTable[b].mChunkOffset;
  });
  for (_dword index : chunks) {
    if (mFreeItems.IsEmpty()) break;
    const HashEntry& chunk = mWritableTable[index];
    for (_dword free : mFreeItems) {
      const HashEntry& gap = mWritableTable[free];
      if (gap.mChunkLength < chunk.mChunkLength) continue;
      if (gap.mChunkOffset < chunk.mChunkOffset && !MoveChunk(index, _false, moved)) return _false;
      break;
    }
  }
  return _true;
}

// The chunk right after the first gap that has a movable one goes to the
// end of the file; its space joins the gap.
_bool HashArchive::SlideAfterFirstGap(_bool& moved) {
  moved = _false;
  for (_dword free : mFreeItems) {
    const _qword gapEnd = _qword(mWritableTable[free].mChunkOffset) + mWritableTable[free].mChunkLength;
    for (_dword i = 0; i < mWritableTable.Count(); ++i) {
      const HashEntry& entry = mWritableTable[i];
      if ((entry.IsItem() || entry.IsDeletion()) && entry.mChunkOffset == gapEnd) return MoveChunk(i, _true, moved);
    }
  }
  return _true;
}

// Copies a chunk to new space (the first free chunk that holds it, or the
// end of the file), points a new entry at the copy, then releases the old
// chunk. A full table only ends the move.
_bool HashArchive::MoveChunk(_dword index, _bool toEnd, _bool& moved) {
  const HashEntry old = mWritableTable[index];
  _bool tableFull = _false;
  const _dword target = toEnd ? AllocateAtEnd(old.mChunkLength, tableFull)
                              : AllocateEntry(old.mChunkLength, tableFull);
  if (target == kNoEntry) return tableFull;
  HashEntry& moving = mWritableTable[target];
  const _dword offset = moving.mChunkOffset;
  const _dword length = moving.mChunkLength;
  moving = old;
  moving.mChunkOffset = offset;
  moving.mChunkLength = length;
  moving.mNameOffset = offset + (old.mNameOffset - old.mChunkOffset);
  moving.mDataOffset = offset + (old.mDataOffset - old.mChunkOffset);
  if (!CopyChunkBytes(old.mChunkOffset, offset, old.mChunkLength) || !WriteEntry(target)) {
    ReleaseChunk(target);
    return _false;
  }
  if (moving.IsItem()) {
    KeyMap::Entry* entry = mItems->Find(ItemKey{{old.mKey[0], old.mKey[1], old.mKey[2], 0}});
    if (entry != _null && entry->mValue == &mWritableTable[index]) entry->mValue = &moving;
  }
  moved = _true;
  return ReleaseChunk(index);
}

_bool HashArchive::CopyChunkBytes(_dword from, _dword to, _dword length) {
  ByteBuffer piece;
  if (!piece.Create(std::min(length, kCopyPiece))) return _false;
  for (_dword done = 0; done < length;) {
    const _dword n = std::min(length - done, kCopyPiece);
    if (!mWritableFile.Seek(_qword(mWritableOffset) + from + done) || !mWritableFile.Read(piece.Data(), n) ||
        !mWritableFile.Seek(_qword(mWritableOffset) + to + done) || !mWritableFile.Write(piece.Data(), n)) {
      return _false;
    }
    done += n;
  }
  return _true;
}

}  // namespace Orvex
