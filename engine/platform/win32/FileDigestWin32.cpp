/*
 * Digests a file's content by handing its size, a read callback and the open handle to
 * DigestChunks. The handle wrapper closes the file on every return path, and a file that cannot be
 * opened or measured yields kZeroDigest.
 */
#include <windows.h>

#include "engine/platform/FileDigest.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

struct FileHandle {
  explicit FileHandle(HANDLE handle) : mHandle(handle) {}
  ~FileHandle() {
    if (mHandle != INVALID_HANDLE_VALUE) {
      ::CloseHandle(mHandle);
    }
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE mHandle;
};

// The context is the raw file handle. At the end of the file the read succeeds with got 0; on
// failure got stays unchanged.
_bool ReadChunk(void* context, _byte* buffer, _dword capacity, _dword& got) {
  DWORD read = 0;
  if (!::ReadFile(static_cast<HANDLE>(context), buffer, capacity, &read, _null)) {
    return _false;
  }
  got = read;
  return _true;
}

}  // namespace

Digest FileDigest(StringPtr path) {
  FileHandle file(::CreateFileW(Wide(path.Str()), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, _null, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, _null));
  if (file.mHandle == INVALID_HANDLE_VALUE) {
    return kZeroDigest;
  }
  const DWORD size = ::GetFileSize(file.mHandle, _null);
  // INVALID_FILE_SIZE is also the possible size 0xFFFFFFFF, so the last error decides.
  if (size == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) {
    return kZeroDigest;
  }
  return DigestChunks(size, ReadChunk, file.mHandle);
}

}  // namespace Orvex
