/*
 * Converts table entries to their masked file form and back. Both directions derive the mask from
 * the entry's index, so bytes must be decoded with the index they were encoded for; an entry moved
 * to another slot has to be encoded again. Words are split into bytes by shifting, which keeps the
 * file little-endian whatever the machine's own byte order.
 */
#include "engine/storage/HashArchiveEntry.h"

namespace Orvex {

namespace {

constexpr _dword kWords = HashArchiveFormat::kEntrySize / 4;

void PutWord(_byte* at, _dword value, _byte mask) {
  for (int i = 0; i < 4; ++i) at[i] = _byte((value >> (8 * i)) ^ mask);
}

_dword GetWord(const _byte* at, _byte mask) {
  _dword value = 0;
  for (int i = 0; i < 4; ++i) value |= _dword(_byte(at[i] ^ mask)) << (8 * i);
  return value;
}

}  // namespace

_byte EntryMask(_dword index) {
  const _dword offset = index * HashArchiveFormat::kEntrySize;
  // For index 4 the offset is 288, or 0x120, so the sum is 0x20 + 0x01 = 0x21 before the constant
  // is added.
  const _dword sum = (offset & 0xFF) + ((offset >> 8) & 0xFF) + ((offset >> 16) & 0xFF) + (offset >> 24);
  return _byte(sum + HashArchiveFormat::kEntryMaskConstant);
}

void EncodeEntry(const HashEntry& entry, _dword index, _byte (&bytes)[HashArchiveFormat::kEntrySize]) {
  // This order is the file layout and must match the word numbers in DecodeEntry. The 0 is word
  // 12, the place of mSource.
  const _dword words[kWords] = {entry.mMagicCode,   entry.mChunkOffset, entry.mChunkLength, entry.mDataOffset,
                                entry.mDataLength,  entry.mCompressed,  entry.mNameOffset,  entry.mNameLength,
                                entry.mNameMask,    entry.mKey[0],      entry.mKey[1],      entry.mKey[2],
                                0,                  entry.mReserved,    entry.mChecksum.mA, entry.mChecksum.mB,
                                entry.mChecksum.mC, entry.mChecksum.mD};
  const _byte mask = EntryMask(index);
  for (_dword i = 0; i < kWords; ++i) PutWord(bytes + 4 * i, words[i], mask);
}

HashEntry DecodeEntry(const _byte* bytes, _dword index) {
  const _byte mask = EntryMask(index);
  _dword w[kWords];
  for (_dword i = 0; i < kWords; ++i) w[i] = GetWord(bytes + 4 * i, mask);
  HashEntry entry;
  entry.mMagicCode = w[0];
  entry.mChunkOffset = w[1];
  entry.mChunkLength = w[2];
  entry.mDataOffset = w[3];
  entry.mDataLength = w[4];
  entry.mCompressed = w[5];
  entry.mNameOffset = w[6];
  entry.mNameLength = w[7];
  entry.mNameMask = w[8];
  entry.mKey[0] = w[9];
  entry.mKey[1] = w[10];
  entry.mKey[2] = w[11];
  // Word 12 is skipped, so mSource keeps its default until CheckEntries sets it for the file being
  // read.
  entry.mReserved = w[13];
  entry.mChecksum = Digest{w[14], w[15], w[16], w[17]};
  return entry;
}

}  // namespace Orvex
