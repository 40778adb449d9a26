/*
 * Serves reads and writes from a reference-counted block that an archive item may share. The
 * stream holds one reference from construction to destruction, and access to the data takes the
 * lock. Write changes the block in place, so other holders see it, while WriteAll moves this
 * stream to a new block and leaves the old bytes to them.
 */
#include "engine/storage/MemStream.h"

#include <cstring>

#include "engine/common/Memory.h"
#include "engine/storage/Compression.h"

namespace Orvex {

MemStream::MemStream(ResourceLock* lock, StringPtr name, void* block, _dword length, const Digest& checksum)
    : DataStream(lock, name, block != _null ? length : 0, checksum), mData(SharedAddRef(block)) {}

MemStream::~MemStream() { SharedRelease(mData); }

_bool MemStream::Read(void* buffer, _dword length, _dword offset) {
  LockScope hold(mLock);
  if (mData == _null || !InRange(length, offset)) return _false;
  if (length != 0) std::memcpy(buffer, static_cast<_byte*>(mData) + offset, length);
  return _true;
}

_bool MemStream::Write(const void* data, _dword length, _dword offset) {
  LockScope hold(mLock);
  // Only a stream without data is sized here; later writes must fit that length, as the stream
  // does not grow.
  if (mData == _null) {
    mData = SharedAllocate(length);
    mLength = mData != _null ? length : 0;
  }
  if (mData == _null || !InRange(length, offset)) return _false;
  if (length != 0) std::memcpy(static_cast<_byte*>(mData) + offset, data, length);
  return _true;
}

_bool MemStream::WriteAll(ByteBuffer& buffer, _bool compress) {
  LockScope hold(mLock);
  // Compression works on the caller's own buffer, which stays compressed afterwards.
  if (compress && !CompressBuffer(buffer, kCompressZip)) return _false;
  void* copy = _null;
  // The copy is made before the old block is released, so a failed allocation leaves the stream as
  // it was. An empty buffer leaves a null block with length 0.
  if (buffer.Size() != 0) {
    copy = SharedAllocate(buffer.Data(), buffer.Size());
    if (copy == _null) return _false;
  }
  SharedRelease(mData);
  mData = copy;
  mLength = buffer.Size();
  return _true;
}

}  // namespace Orvex
