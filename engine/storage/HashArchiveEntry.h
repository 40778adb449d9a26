#pragma once

#include "engine/common/Types.h"
#include "engine/platform/Md5.h"
#include "engine/storage/HashArchiveFormat.h"

namespace Orvex {

// Where an entry in memory came from (mSource): the writable file, the
// read-only file, or either with contents that cannot be trusted (a chunk
// outside the file, an unknown code), which is then left alone.
constexpr _dword kSourceWritable = 0;
constexpr _dword kSourceReadOnly = 1;
constexpr _dword kSourceDamaged = 2;

// One 72-byte entry of a hash archive's item table (18 words), as held in
// memory: unmasked. In the file each entry is masked (EncodeEntry).
struct HashEntry {
  _dword mMagicCode = 0;
  _dword mChunkOffset = 0;  // 0: the entry is unused
  _dword mChunkLength = 0;
  _dword mDataOffset = 0;
  _dword mDataLength = 0;
  _dword mCompressed = 0;
  _dword mNameOffset = 0;
  _dword mNameLength = 0;  // bytes
  _dword mNameMask = 0;
  _dword mKey[3] = {0, 0, 0};
  _dword mSource = kSourceWritable;  // in memory only
  _dword mReserved = 0;
  Digest mChecksum = kZeroDigest;

  _bool IsUnused() const { return mChunkOffset == 0 && mSource != kSourceDamaged; }
  _bool IsItem() const { return Has(HashArchiveFormat::kUseCode); }
  _bool IsDeletion() const { return Has(HashArchiveFormat::kDeleteCode); }
  _bool IsFreeChunk() const { return Has(HashArchiveFormat::kFreeCode); }
  _bool Has(_dword code) const { return mMagicCode == code && mChunkOffset != 0 && mSource != kSourceDamaged; }
  // Cleared except the chunk: a free chunk.
  void MakeFree() {
    const _dword offset = mChunkOffset;
    const _dword length = mChunkLength;
    *this = HashEntry();
    mChunkOffset = offset;
    mChunkLength = length;
  }
};

// The mask byte of entry `index`: the low byte of the sum of the four bytes
// of index * 72, plus the format's constant.
_byte EntryMask(_dword index);

// Entry `index` to and from its masked 72 bytes (little-endian words; the
// in-memory mSource is written as 0).
void EncodeEntry(const HashEntry& entry, _dword index, _byte (&bytes)[HashArchiveFormat::kEntrySize]);
HashEntry DecodeEntry(const _byte* bytes, _dword index);

}  // namespace Orvex
