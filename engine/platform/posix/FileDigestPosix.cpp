#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/platform/FileDigest.h"

namespace Orvex {

namespace {

struct FileDescriptor {
  explicit FileDescriptor(int fd) : mFd(fd) {}
  ~FileDescriptor() {
    if (mFd >= 0) {
      ::close(mFd);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int mFd;
};

// File names reach the C library as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string PathToUtf8(const _char* text) {
  std::string out;
  for (const _char* p = text; *p != 0; ++p) {
    char32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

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
  FileDescriptor file(::open(PathToUtf8(path.Str()).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file.mFd < 0 || ::fstat(file.mFd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return kZeroDigest;
  }
  ::posix_fadvise(file.mFd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return DigestChunks(static_cast<_dword>(info.st_size), ReadChunk, &file.mFd);
}

}  // namespace Orvex
