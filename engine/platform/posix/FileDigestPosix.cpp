/*
 * Computes the digest of a regular file by handing DigestChunks the file's size and a callback
 * that reads the open descriptor piece by piece. A path that is empty or too long, or a file that
 * cannot be opened or is not regular, gives kZeroDigest.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>

#include "engine/platform/FileDigest.h"
#include "engine/platform/posix/Utf8Text.h"

namespace Orvex {

namespace {

struct FileDescriptor {
  explicit FileDescriptor(int fd) : mFd(fd) {}
  ~FileDescriptor() {
    // 0 is a valid descriptor, so only negative values mean that nothing was opened.
    if (mFd >= 0) {
      ::close(mFd);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int mFd;
};

// Engine paths separate with '\\'; here the separator is '/'.
_bool NativePath(const _char* path, char* buffer, _dword size) {
  if (!ToUtf8(path, buffer, size)) return _false;
  for (char* p = buffer; *p != 0; ++p) {
    if (*p == '\\') *p = '/';
  }
  return _true;
}

// Callback for DigestChunks: context points to the descriptor. Each call continues where the last
// one ended, and got is 0 at the end of the file. Interrupted reads are repeated; other errors
// return false.
_bool ReadChunk(void* context, _byte* buffer, _dword capacity, _dword& got) {
  const int fd = *static_cast<int*>(context);
  for (;;) {
    const ssize_t n = ::read(fd, buffer, capacity);
    if (n >= 0) {
      got = static_cast<_dword>(n);
      return _true;
    }
    if (errno != EINTR) {
      return _false;
    }
  }
}

}  // namespace

Digest FileDigest(StringPtr path) {
  char native[PATH_MAX];
  if (path.IsEmpty() || !NativePath(path.Str(), native, sizeof(native))) {
    return kZeroDigest;
  }
  FileDescriptor file(::open(native, O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file.mFd < 0 || ::fstat(file.mFd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return kZeroDigest;
  }
  ::posix_fadvise(file.mFd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // The context points into file, which stays open until DigestChunks has returned.
  return DigestChunks(static_cast<_dword>(info.st_size), ReadChunk, &file.mFd);
}

}  // namespace Orvex
