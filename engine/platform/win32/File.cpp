#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/platform/Directory.h"
#include "engine/platform/File.h"
#include "engine/platform/win32/WideText.h"

extern "C" NTSTATUS NTAPI NtReadFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc, PVOID apcContext,
                                     PIO_STATUS_BLOCK status, PVOID buffer, ULONG length, PLARGE_INTEGER offset,
                                     PULONG key);

namespace Orvex {

namespace {

constexpr NTSTATUS kEndOfFile = NTSTATUS(0xC0000011L);

void ClearReadOnly(const wchar_t* path) {
  DWORD attributes = ::GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  }
}

_handle Open(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  HANDLE handle = ::CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
  return handle == INVALID_HANDLE_VALUE ? _null : handle;
}

}  // namespace

_bool File::Create(StringPtr path) {
  Close();
  if (path.IsEmpty()) return _false;
  MakeParentDirectories(path);
  ClearReadOnly(Wide(path.Str()));
  mHandle = Open(Wide(path.Str()), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS,
                 FILE_ATTRIBUTE_NORMAL);
  return mHandle != _null;
}

_bool File::CreateMovable(StringPtr path) {
  Close();
  if (path.IsEmpty()) return _false;
  MakeParentDirectories(path);
  ClearReadOnly(Wide(path.Str()));
  mHandle = Open(Wide(path.Str()), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, CREATE_ALWAYS,
                 FILE_ATTRIBUTE_NORMAL);
  return mHandle != _null;
}

_bool File::OpenForRead(StringPtr path) {
  Close();
  if (path.IsEmpty()) return _false;
  // Delete sharing: a writer may move a new file over this one while it is
  // open; this handle keeps reading the old bytes.
  mHandle = Open(Wide(path.Str()), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
  return mHandle != _null;
}

_bool File::OpenForUpdate(StringPtr path) {
  Close();
  if (path.IsEmpty()) return _false;
  ClearReadOnly(Wide(path.Str()));
  mHandle = Open(Wide(path.Str()), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING,
                 FILE_ATTRIBUTE_NORMAL);
  return mHandle != _null;
}

void File::Close() {
  if (mHandle != _null) {
    ::CloseHandle(mHandle);
    mHandle = _null;
  }
}

_qword File::Size() const {
  LARGE_INTEGER size;
  if (mHandle == _null || !::GetFileSizeEx(mHandle, &size)) return 0;
  return _qword(size.QuadPart);
}

_bool File::Seek(_qword position) {
  if (mHandle == _null || position > 0x7FFFFFFFFFFFFFFFull) return _false;
  LARGE_INTEGER distance;
  distance.QuadPart = LONGLONG(position);
  return ::SetFilePointerEx(mHandle, distance, nullptr, FILE_BEGIN) != FALSE;
}

_qword File::Tell() const {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER position;
  if (mHandle == _null || !::SetFilePointerEx(mHandle, zero, &position, FILE_CURRENT)) return 0;
  return _qword(position.QuadPart);
}

_bool File::SetLength(_qword n) {
  if (mHandle == _null) return _false;
  const _qword position = Tell();
  _bool ok = Seek(n) && ::SetEndOfFile(mHandle) != FALSE;
  // The old position may now lie past the end, which the system allows.
  return Seek(position) && ok;
}

_bool File::MoveTo(StringPtr path, StringPtr target) {
  if (mHandle == _null || target.IsEmpty()) return _false;
  const wchar_t* name = Wide(target.Str());
  const size_t units = target.Length();
  // The name follows the fixed part of the record.
  const DWORD size = DWORD(offsetof(FILE_RENAME_INFO, FileName) + (units + 1) * sizeof(wchar_t));
  std::vector<_byte> record(size);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(record.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = DWORD(units * sizeof(wchar_t));
  std::memcpy(info->FileName, name, (units + 1) * sizeof(wchar_t));
  if (::SetFileInformationByHandle(mHandle, FileRenameInfo, info, size)) return _true;
  // A system without the move by handle moves by name.
  const DWORD error = ::GetLastError();
  if (error != ERROR_INVALID_PARAMETER && error != ERROR_CALL_NOT_IMPLEMENTED && error != ERROR_NOT_SUPPORTED) {
    return _false;
  }
  return ::MoveFileExW(Wide(path.Str()), name, MOVEFILE_REPLACE_EXISTING) != FALSE;
}

_bool File::Flush() { return mHandle != _null && ::FlushFileBuffers(mHandle) != FALSE; }

// Both transfers repeat until all n bytes moved, the end of the file is
// reached (reading) or the system reports an error.
_bool File::ReadHandle(void* buffer, _dword n, _dword& done) {
  _byte* bytes = static_cast<_byte*>(buffer);
  done = 0;
  while (done < n) {
    DWORD count = 0;
    if (!::ReadFile(mHandle, bytes + done, n - done, &count, nullptr)) return done > 0;
    if (count == 0) break;
    done += count;
  }
  return _true;
}

// The system's own positional read: the offset goes with the call, and no
// completion value, so no completion packet is queued. (ReadFile with an
// OVERLAPPED passes the OVERLAPPED as one, which Wine 8 queues with a round
// trip to its server on every read, about as long as a 64 KiB read from
// the cache; a seek before a plain read is a second call.)
_bool File::ReadHandleAt(_qword position, void* buffer, _dword n, _dword& done) {
  _byte* bytes = static_cast<_byte*>(buffer);
  done = 0;
  while (done < n) {
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(position + done);
    IO_STATUS_BLOCK status = {};
    const NTSTATUS result =
        ::NtReadFile(mHandle, nullptr, nullptr, nullptr, &status, bytes + done, n - done, &at, nullptr);
    // Reading at or past the end is the end of the file, not an error.
    if (result == kEndOfFile) break;
    if (result < 0) return done > 0;
    if (status.Information == 0) break;
    done += _dword(status.Information);
  }
  return _true;
}

_bool File::WriteHandle(const void* buffer, _dword n, _dword& done) {
  const _byte* bytes = static_cast<const _byte*>(buffer);
  done = 0;
  while (done < n) {
    DWORD count = 0;
    if (!::WriteFile(mHandle, bytes + done, n - done, &count, nullptr)) return done > 0;
    if (count == 0) break;
    done += count;
  }
  return _true;
}

}  // namespace Orvex
