/*
 * Reads and writes a resource's own file under the shared resource lock, with mLength following
 * writes past the end.
 */
#include "engine/storage/DiskStream.h"

namespace Orvex {

DiskStream::DiskStream(ResourceLock* lock, StringPtr name, File&& file, const Digest& checksum)
    : DataStream(lock, name, _dword(file.Size()), checksum), mFile(static_cast<File&&>(file)) {}

_bool DiskStream::Read(void* buffer, _dword length, _dword offset) {
  LockScope hold(mLock);
  return mFile.ReadAt(offset, buffer, length);
}

_bool DiskStream::Write(const void* data, _dword length, _dword offset) {
  LockScope hold(mLock);
  // Summed in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 and pass.
  if (_qword(offset) + length > 0xFFFFFFFFu) return _false;
  if (!mFile.Seek(offset) || !mFile.Write(data, length)) return _false;
  if (_qword(offset) + length > mLength) mLength = offset + length;
  return _true;
}

}  // namespace Orvex
