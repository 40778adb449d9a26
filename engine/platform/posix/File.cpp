/*
 * Implements File on POSIX descriptors. The opening methods close what was open, convert the path
 * and go through one helper that accepts regular files only; the other methods work on the stored
 * handle and fail or give 0 while it is null. The handle-level transfers at the end assume an open
 * handle and report the bytes moved through done.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>

#include "engine/platform/Directory.h"
#include "engine/platform/File.h"
#include "engine/platform/posix/NativePath.h"

namespace Orvex {

namespace {

// The handle holds the descriptor plus one, so that null means closed.
int DescriptorOf(_handle handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle) - 1); }
// Descriptor 0 is valid and becomes handle 1, while a failed open (-1) becomes null.
_handle HandleOf(int descriptor) {
  return descriptor < 0 ? _null : reinterpret_cast<_handle>(static_cast<std::intptr_t>(descriptor) + 1);
}

// The owner's write permission stands for "not read-only".
void ClearReadOnly(const char* path) {
  // Without the owner's write bit, opening for writing would normally fail. The outcome of chmod
  // is not checked here, since the open that follows decides.
  struct stat info;
  if (::stat(path, &info) == 0 && (info.st_mode & S_IWUSR) == 0) ::chmod(path, info.st_mode | S_IWUSR);
}

// Only regular files are opened: a directory is no file here either.
_handle OpenRegular(const char* path, int flags) {
  // The mode counts only when O_CREAT makes a new file, and the process umask narrows it.
  // O_CLOEXEC keeps the descriptor out of programs started by exec.
  int descriptor = ::open(path, flags | O_CLOEXEC, 0666);
  struct stat info;
  // The check uses the descriptor, not the path, so it describes the very object that was opened.
  if (descriptor >= 0 && (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(descriptor);
    descriptor = -1;
  }
  return HandleOf(descriptor);
}

}  // namespace

_bool File::Create(StringPtr path) {
  Close();
  NativePath native(path);
  if (!native.IsValid()) return _false;
  // The result is not looked at: if a parent directory is still absent, the open below fails.
  MakeParentDirectories(path);
  ClearReadOnly(native.Bytes());
  mHandle = OpenRegular(native.Bytes(), O_RDWR | O_CREAT | O_TRUNC);
  return mHandle != _null;
}

// POSIX can rename a file while it is open, so no special way of opening is needed.
_bool File::CreateMovable(StringPtr path) { return Create(path); }

_bool File::OpenForRead(StringPtr path) {
  Close();
  NativePath native(path);
  if (!native.IsValid()) return _false;
  mHandle = OpenRegular(native.Bytes(), O_RDONLY);
  return mHandle != _null;
}

_bool File::OpenForUpdate(StringPtr path) {
  Close();
  NativePath native(path);
  if (!native.IsValid()) return _false;
  ClearReadOnly(native.Bytes());
  mHandle = OpenRegular(native.Bytes(), O_RDWR);
  return mHandle != _null;
}

void File::Close() {
  if (mHandle != _null) {
    ::close(DescriptorOf(mHandle));
    // Nulling the handle makes a second Close harmless; otherwise it could close a descriptor
    // number that has been reused since.
    mHandle = _null;
  }
}

_qword File::Size() const {
  struct stat info;
  if (mHandle == _null || ::fstat(DescriptorOf(mHandle), &info) != 0) return 0;
  return _qword(info.st_size);
}

_bool File::Seek(_qword position) {
  // off_t is signed, so a position above the largest signed 64-bit value would turn negative.
  if (mHandle == _null || position > 0x7FFFFFFFFFFFFFFFull) return _false;
  return ::lseek(DescriptorOf(mHandle), off_t(position), SEEK_SET) != off_t(-1);
}

_qword File::Tell() const {
  if (mHandle == _null) return 0;
  off_t position = ::lseek(DescriptorOf(mHandle), 0, SEEK_CUR);
  return position < 0 ? 0 : _qword(position);
}

_bool File::MoveTo(StringPtr path, StringPtr target) {
  if (mHandle == _null || target.IsEmpty()) return _false;
  NativePath from(path);
  NativePath to(target);
  // The rename goes by path, so path must name the file that is open here. An existing target file
  // is replaced, and the handle stays on the moved file.
  return from.IsValid() && to.IsValid() && ::rename(from.Bytes(), to.Bytes()) == 0;
}

_bool File::Flush() {
  if (mHandle == _null) return _false;
  int result;
  do {
    result = ::fsync(DescriptorOf(mHandle));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

_bool File::SetLength(_qword n) {
  if (mHandle == _null || n > 0x7FFFFFFFFFFFFFFFull) return _false;
  int result;
  do {
    // Growing fills the new part with zero bytes. The file position does not move, so a caller
    // that writes from the start must seek.
    result = ::ftruncate(DescriptorOf(mHandle), off_t(n));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Both transfers repeat until all n bytes moved, the end of the file is
// reached (reading) or the system reports an error.
_bool File::ReadHandle(void* buffer, _dword n, _dword& done) {
  char* bytes = static_cast<char*>(buffer);
  done = 0;
  while (done < n) {
    ssize_t count = ::read(DescriptorOf(mHandle), bytes + done, n - done);
    if (count < 0 && errno == EINTR) continue;
    // An error after some bytes still returns true: if 1000 of 4096 bytes arrived, done is 1000.
    // Callers must compare done with n to notice a short transfer.
    if (count < 0) return done > 0;
    if (count == 0) break;
    done += static_cast<_dword>(count);
  }
  return _true;
}

_bool File::ReadHandleAt(_qword position, void* buffer, _dword n, _dword& done) {
  char* bytes = static_cast<char*>(buffer);
  done = 0;
  while (done < n) {
    // pread leaves the file position alone, so each repeat adds done to the offset itself: from
    // position 500, after 100 bytes, it goes on at 600.
    ssize_t count = ::pread(DescriptorOf(mHandle), bytes + done, n - done, off_t(position + done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return done > 0;
    if (count == 0) break;
    done += static_cast<_dword>(count);
  }
  return _true;
}

_bool File::WriteHandle(const void* buffer, _dword n, _dword& done) {
  const char* bytes = static_cast<const char*>(buffer);
  done = 0;
  while (done < n) {
    ssize_t count = ::write(DescriptorOf(mHandle), bytes + done, n - done);
    if (count < 0 && errno == EINTR) continue;
    // A write that moves nothing also ends the loop, which would otherwise spin without progress.
    if (count <= 0) return done > 0;
    done += static_cast<_dword>(count);
  }
  return _true;
}

}  // namespace Orvex
