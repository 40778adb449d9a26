#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "engine/platform/File.h"
#include "engine/platform/posix/Utf8Text.h"

namespace Orvex {

namespace {

// The handle holds the descriptor plus one, so that null means closed.
int DescriptorOf(_handle handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1); }
_handle HandleOf(int descriptor) { return reinterpret_cast<_handle>(static_cast<std::intptr_t>(descriptor) + 1); }

// Engine paths separate with '\\'; here the separator is '/'.
_bool NativePath(const _char* path, char* buffer, _dword size) {
  if (!ToUtf8(path, buffer, size)) return _false;
  for (char* p = buffer; *p != 0; ++p) {
    if (*p == '\\') *p = '/';
  }
  return _true;
}

void CreateParentDirectories(char* path) {
  char* last = nullptr;
  for (char* p = path; *p != 0; ++p) {
    if (*p == '/') last = p;
  }
  for (char* p = path + 1; p != nullptr && p <= last; ++p) {
    if (*p != '/') continue;
    *p = 0;
    struct stat info;
    if (::stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) ::mkdir(path, 0777);
    *p = '/';
  }
}

}  // namespace

_bool File::Create(StringPtr path) {
  Close();
  char native[PATH_MAX];
  if (path.IsEmpty() || !NativePath(path.Str(), native, sizeof(native))) return _false;
  CreateParentDirectories(native);
  struct stat info;
  if (::stat(native, &info) == 0 && (info.st_mode & S_IWUSR) == 0) ::chmod(native, info.st_mode | S_IWUSR);
  int descriptor = ::open(native, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return _false;
  mHandle = HandleOf(descriptor);
  return _true;
}

_bool File::WriteHandle(const void* buffer, _dword n, _dword& done) {
  const char* bytes = static_cast<const char*>(buffer);
  while (done < n) {
    ssize_t count = ::write(DescriptorOf(mHandle), bytes + done, n - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return done > 0;
    done += static_cast<_dword>(count);
  }
  return _true;
}

void File::Close() {
  if (mHandle != _null) {
    ::close(DescriptorOf(mHandle));
    mHandle = _null;
  }
}

}  // namespace Orvex
