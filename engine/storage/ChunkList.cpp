/*
 * Cuts a package's bytes into 65536-byte chunks, keeps one digest per chunk, and turns that list
 * into its file form and back. Append gathers pieces in mPending and hashes each block as it
 * fills; Finish hashes the remainder, so it has to run before Encode, or count and length may
 * disagree and Load would refuse the result. Load fills the list from a file image instead, after
 * checking its header and size.
 */
#include "engine/storage/ChunkList.h"

#include <cstring>

#include "engine/common/Print.h"
#include "engine/storage/ChunkRecord.h"

namespace Orvex {
namespace {

const _byte kMagic[4] = {'O', 'C', 'K', 'L'};

// Built from single bytes, so neither the alignment of the data nor the byte order of the machine
// matters.
_dword ReadWord(const _byte* at) {
  return _dword(at[0]) | (_dword(at[1]) << 8) | (_dword(at[2]) << 16) | (_dword(at[3]) << 24);
}

void PutWord(_byte* at, _dword value) {
  for (int i = 0; i < 4; ++i) at[i] = _byte(value >> (8 * i));
}

_bool Refused(const char16_t* why) {
  PrintTraceAndError(u"[DL] Chunk list refused : %ls", why);
  return _false;
}

}  // namespace

// One call with 100000 bytes on an empty list adds the digest of the first 65536 and leaves 34464
// pending; Finish then adds the second digest.
void ChunkList::Append(const void* data, _dword length) {
  const _byte* bytes = static_cast<const _byte*>(data);
  if (mPending.Size() != _CHUNK_SIZE && !mPending.Create(_CHUNK_SIZE)) return;
  while (length != 0) {
    const _dword n = length < _CHUNK_SIZE - mPendingSize ? length : _CHUNK_SIZE - mPendingSize;
    std::memcpy(mPending.Data() + mPendingSize, bytes, n);
    mPendingSize += n;
    mLength += n;
    bytes += n;
    length -= n;
    // Hashing as soon as the block is full keeps mPendingSize below the chunk size, so the next
    // pass has room and the loop always advances.
    if (mPendingSize == _CHUNK_SIZE) {
      mDigests.Add(Md5Stream(mPending.Data(), _CHUNK_SIZE));
      mPendingSize = 0;
    }
  }
}

// A length that is an exact multiple of the chunk size leaves nothing pending and adds no digest,
// which matches the rounded-up count Load expects.
void ChunkList::Finish() {
  if (mPendingSize != 0) mDigests.Add(Md5Stream(mPending.Data(), mPendingSize));
  mPendingSize = 0;
  mPending.Release();
}

_bool ChunkList::Load(const _byte* data, _dword size) {
  mDigests.Clear();
  mLength = 0;
  // The size test comes first because the magic and the header words below are read without
  // further checks.
  if (data == _null || size < kHeaderSize || std::memcmp(data, kMagic, 4) != 0) return Refused(u"no chunk list");
  if (ReadWord(data + 4) != kVersion) return Refused(u"another version");
  const _dword chunk = ReadWord(data + 8);
  const _dword length = ReadWord(data + 12);
  const _dword count = ReadWord(data + 16);
  if (chunk != _CHUNK_SIZE || length > kMaxPackage) return Refused(u"bad header");
  // The count follows from the length, and the size from the count: no
  // answer makes this read more than it holds.
  if (count != length / _CHUNK_SIZE + (length % _CHUNK_SIZE != 0 ? 1 : 0) || (size - kHeaderSize) / 16 != count ||
      (size - kHeaderSize) % 16 != 0) {
    return Refused(u"bad size");
  }
  if (count != 0 && !mDigests.Grow(count)) return Refused(u"no memory");
  for (_dword k = 0; k < count; ++k) {
    // The limit on the length allows at most 32768 chunks, so this offset cannot overflow.
    const _byte* at = data + kHeaderSize + 16 * k;
    mDigests.Add(Digest{ReadWord(at), ReadWord(at + 4), ReadWord(at + 8), ReadWord(at + 12)});
  }
  // Set last, so a refused list keeps length 0.
  mLength = length;
  return _true;
}

_bool ChunkList::Encode(ByteBuffer& out) const {
  if (!out.Create(kHeaderSize + 16 * mDigests.Count())) return _false;
  _byte* at = out.Data();
  std::memcpy(at, kMagic, 4);
  PutWord(at + 4, kVersion);
  PutWord(at + 8, _CHUNK_SIZE);
  PutWord(at + 12, mLength);
  PutWord(at + 16, mDigests.Count());
  for (_dword k = 0; k < mDigests.Count(); ++k) {
    _byte* d = at + kHeaderSize + 16 * k;
    PutWord(d, mDigests[k].mA);
    PutWord(d + 4, mDigests[k].mB);
    PutWord(d + 8, mDigests[k].mC);
    PutWord(d + 12, mDigests[k].mD);
  }
  return _true;
}

}  // namespace Orvex
