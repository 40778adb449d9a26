#include "engine/platform/win32/HeldFile.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/File.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

struct Reader {
  HANDLE mHandle;
  _qword mAt;
};

// Reads at an explicit offset, so that what others did with the handle's
// position (the trust check seeks on it) does not matter.
_bool ReadAt(HANDLE handle, _qword at, void* buffer, _dword capacity, _dword& got) {
  OVERLAPPED where = {};
  where.Offset = DWORD(at);
  where.OffsetHigh = DWORD(at >> 32);
  DWORD read = 0;
  got = 0;
  if (!::ReadFile(handle, buffer, capacity, &read, &where)) return ::GetLastError() == ERROR_HANDLE_EOF;
  got = read;
  return _true;
}

_bool ReadChunk(void* context, _byte* buffer, _dword capacity, _dword& got) {
  Reader& reader = *static_cast<Reader*>(context);
  if (!ReadAt(reader.mHandle, reader.mAt, buffer, capacity, got)) return _false;
  reader.mAt += got;
  return _true;
}

}  // namespace

_bool HeldFile::Open(StringPtr path) {
  Release();
  mPath = path;
  mOpenError = 0;
  if (path.IsEmpty()) {
    mOpenError = ERROR_INVALID_NAME;
    return _false;
  }
  // Shared for reading only: no writer, no rename, no delete while held.
  mHandle.Reset(::CreateFileW(Wide(path.Str()), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!mHandle) {
    mOpenError = ::GetLastError();
    return _false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(mHandle.Get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    mOpenError = ERROR_ACCESS_DENIED;
    mHandle.Reset();
    return _false;
  }
  return _true;
}

void HeldFile::Release() { mHandle.Reset(); }

Digest HeldFile::ContentDigest() const {
  LARGE_INTEGER size;
  if (!mHandle || !::GetFileSizeEx(mHandle.Get(), &size)) return kZeroDigest;
  Reader reader = {mHandle.Get(), 0};
  return DigestChunks(_dword(size.QuadPart), ReadChunk, &reader);
}

_bool HeldFile::ReadWhole(NamedByteBuffer& buffer) const {
  buffer.Release();
  LARGE_INTEGER size;
  if (!mHandle || !::GetFileSizeEx(mHandle.Get(), &size) || _qword(size.QuadPart) >= File::_MAX_WHOLE_SIZE) {
    return _false;
  }
  const _dword total = _dword(size.QuadPart);
  if (total > 0 && !buffer.Create(total)) return _false;
  for (_dword done = 0; done < total;) {
    _dword got = 0;
    if (!ReadAt(mHandle.Get(), done, buffer.Data() + done, total - done, got) || got == 0) {
      buffer.Release();
      return _false;
    }
    done += got;
  }
  buffer.SetName(mPath);
  return _true;
}

}  // namespace Orvex
