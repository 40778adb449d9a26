/*
 * Serves one resource's bytes from its place in the archive's file, with each offset counted from
 * the resource's first byte. Range check, file access and masking happen under one lock, so seek
 * and write stay together.
 */
#include "engine/storage/PackStream.h"

#include "engine/common/ByteBuffer.h"

namespace Orvex {

PackStream::PackStream(ResourceLock* lock, String&& name, File* file, _qword start, _dword length,
                       const Digest& checksum, const DataKey& key)
    : DataStream(lock, static_cast<String&&>(name), length, checksum), mFile(file), mStart(start), mKey(key) {}

_bool PackStream::Read(void* buffer, _dword length, _dword offset) {
  LockScope hold(mLock);
  if (!InRange(length, offset) || !mFile->ReadAt(mStart + offset, buffer, length)) return _false;
  // The key is applied at the resource's own offset, so a read starting at byte 100 unmasks like
  // byte 100 of a full read.
  mKey.Apply(buffer, length, offset);
  return _true;
}

_bool PackStream::Write(const void* data, _dword length, _dword offset) {
  LockScope hold(mLock);
  if (!InRange(length, offset) || !mFile->Seek(mStart + offset)) return _false;
  if (!mKey.IsActive()) return mFile->Write(data, length);
  ByteBuffer masked;
  if (!masked.Attach(data, length, _true)) return _false;
  mKey.Apply(masked.Data(), length, offset);
  return mFile->Write(masked.Data(), length);
}

}  // namespace Orvex
