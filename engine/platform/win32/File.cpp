#include <windows.h>

#include "engine/platform/File.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

const _dword kMaxPath = 1024;

_bool IsDirectory(const wchar_t* path) {
  DWORD attributes = ::GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates every missing directory above the file named by path.
void CreateParentDirectories(const _char* path) {
  wchar_t prefix[kMaxPath];
  _dword length = TextLength(path);
  if (length >= kMaxPath) return;
  _dword last = 0;
  for (_dword i = 0; i < length; ++i) {
    if (path[i] == u'\\' || path[i] == u'/') last = i;
  }
  for (_dword i = 1; i <= last; ++i) {
    if ((path[i] != u'\\' && path[i] != u'/') || path[i - 1] == u':') continue;
    for (_dword j = 0; j < i; ++j) prefix[j] = static_cast<wchar_t>(path[j]);
    prefix[i] = 0;
    if (!IsDirectory(prefix)) ::CreateDirectoryW(prefix, nullptr);
  }
}

}  // namespace

_bool File::Create(StringPtr path) {
  Close();
  CreateParentDirectories(path.Str());
  DWORD attributes = ::GetFileAttributesW(Wide(path.Str()));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetFileAttributesW(Wide(path.Str()), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  HANDLE handle = ::CreateFileW(Wide(path.Str()), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return _false;
  mHandle = handle;
  return _true;
}

_bool File::WriteHandle(const void* buffer, _dword n, _dword& done) {
  DWORD count = 0;
  BOOL ok = ::WriteFile(mHandle, buffer, n, &count, nullptr);
  done = count;
  return ok != FALSE;
}

void File::Close() {
  if (mHandle != _null) {
    ::CloseHandle(mHandle);
    mHandle = _null;
  }
}

}  // namespace Orvex
