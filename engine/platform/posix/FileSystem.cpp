/*
 * Implements tests, copies, moves and removals of files and directories with POSIX calls. Each
 * function converts its paths with NativePath first and fails on one that is not valid. Copies,
 * and moves between file systems, share CopyBytes.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform/Directory.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/posix/NativePath.h"

namespace Orvex {

namespace {

// stat follows links, so a link whose target is gone counts as not existing.
_bool StatOf(StringPtr path, struct stat& info) {
  NativePath native(path);
  return native.IsValid() && ::stat(native.Bytes(), &info) == 0;
}

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : mDescriptor(descriptor) {}
  ~Descriptor() {
    if (mDescriptor >= 0) ::close(mDescriptor);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return mDescriptor; }
  // Gives the result of close, which the destructor cannot report. The member is set to -1 first,
  // so the destructor does not close the number again.
  _bool Close() {
    int descriptor = mDescriptor;
    mDescriptor = -1;
    return ::close(descriptor) == 0;
  }

 private:
  int mDescriptor;
};

_bool WriteAll(int descriptor, const char* bytes, ssize_t n) {
  while (n > 0) {
    // write may accept fewer bytes than asked, so the loop goes on with the rest.
    ssize_t count = ::write(descriptor, bytes, size_t(n));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return _false;
    bytes += count;
    n -= count;
  }
  return _true;
}

_bool CopyBytes(const char* source, const char* target) {
  Descriptor in(::open(source, O_RDONLY | O_CLOEXEC));
  struct stat from;
  // The directory test is needed because open with O_RDONLY succeeds on a directory.
  if (in.Get() < 0 || ::fstat(in.Get(), &from) != 0 || S_ISDIR(from.st_mode)) return _false;
  struct stat to;
  // Copying a file onto itself would empty it.
  if (::stat(target, &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino) return _false;
  // The source's permission bits apply only when the target is new, less the umask; an existing
  // target keeps its own. O_TRUNC empties it here, so a later failure leaves a partial target
  // behind.
  Descriptor out(::open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, from.st_mode & 0777));
  if (out.Get() < 0) return _false;
  static const ssize_t kBlock = 65536;
  char block[kBlock];
  for (;;) {
    ssize_t count = ::read(in.Get(), block, kBlock);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return _false;
    if (count == 0) break;
    if (!WriteAll(out.Get(), block, count)) return _false;
  }
  // Some file systems report a failed write only at close, so its result decides the copy's
  // success.
  return out.Close();
}

}  // namespace

_bool FileExists(StringPtr path) {
  struct stat info;
  // Whatever is not a directory counts as a file, devices and pipes included.
  return StatOf(path, info) && !S_ISDIR(info.st_mode);
}

_bool DirectoryExists(StringPtr path) {
  struct stat info;
  return StatOf(path, info) && S_ISDIR(info.st_mode);
}

_bool IsDirectoryLink(StringPtr path) {
  NativePath native(path);
  struct stat info;
  // lstat sees the link itself, while DirectoryExists follows it; both must agree, so a link to a
  // file gives false.
  return native.IsValid() && ::lstat(native.Bytes(), &info) == 0 && S_ISLNK(info.st_mode) && DirectoryExists(path);
}

_bool RemoveFile(StringPtr path) {
  NativePath native(path);
  return native.IsValid() && ::unlink(native.Bytes()) == 0;
}

_bool CopyFileTo(StringPtr source, StringPtr target) {
  NativePath from(source);
  NativePath to(target);
  // FileExists also fails for a source path that is not valid, so only the target's conversion is
  // checked separately.
  if (!FileExists(source) || !to.IsValid()) return _false;
  MakeParentDirectories(target);
  return CopyBytes(from.Bytes(), to.Bytes());
}

_bool MoveFileTo(StringPtr source, StringPtr target) {
  NativePath from(source);
  NativePath to(target);
  if (!FileExists(source) || !to.IsValid()) return _false;
  MakeParentDirectories(target);
  if (::rename(from.Bytes(), to.Bytes()) == 0) return _true;
  // rename cannot cross file systems and then sets EXDEV; only this case goes on to copying.
  if (errno != EXDEV) return _false;
  // The source is removed only after a complete copy. If the removal fails, both files remain and
  // the result is false.
  return CopyBytes(from.Bytes(), to.Bytes()) && ::unlink(from.Bytes()) == 0;
}

// Unlike MoveFileTo this creates no directories and does not fall back to copying: rename swaps
// the target in one step, so readers find either the old or the new file.
_bool ReplaceByMove(StringPtr source, StringPtr target) {
  NativePath from(source);
  NativePath to(target);
  if (!FileExists(source) || !to.IsValid()) return _false;
  if (::rename(from.Bytes(), to.Bytes()) != 0) return _false;
  ::sync();
  return _true;
}

_bool CreateSingleDirectory(StringPtr path) {
  NativePath native(path);
  return native.IsValid() && ::mkdir(native.Bytes(), 0777) == 0;
}

_bool RemoveSingleDirectory(StringPtr path) {
  NativePath native(path);
  if (!native.IsValid()) return _false;
  struct stat info;
  // A link is removed by unlink and its target stays; rmdir would refuse the link. Real
  // directories must be empty for rmdir to succeed.
  if (::lstat(native.Bytes(), &info) == 0 && S_ISLNK(info.st_mode)) return ::unlink(native.Bytes()) == 0;
  return ::rmdir(native.Bytes()) == 0;
}

_bool SetNormalAttributes(StringPtr path) {
  NativePath native(path);
  struct stat info;
  if (!native.IsValid() || ::stat(native.Bytes(), &info) != 0) return _false;
  // A file the owner may already write needs no chmod and succeeds at once.
  return (info.st_mode & S_IWUSR) != 0 || ::chmod(native.Bytes(), info.st_mode | S_IWUSR) == 0;
}

// Changes nothing: POSIX files have no hidden attribute, so the result only tells whether path
// exists.
_bool AddHiddenAttribute(StringPtr path) {
  struct stat info;
  return StatOf(path, info);
}

}  // namespace Orvex
