/*
 * Lists a directory's entries with their name, link flag and directory flag. Each name from
 * readdir is examined relative to the open directory, and the handle object closes the stream on
 * every return.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "engine/platform/DirectoryListing.h"
#include "engine/platform/posix/NativePath.h"

namespace Orvex {

namespace {

class DirectoryHandle {
 public:
  explicit DirectoryHandle(DIR* handle) : mHandle(handle) {}
  ~DirectoryHandle() {
    if (mHandle != nullptr) ::closedir(mHandle);
  }
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  DIR* Get() const { return mHandle; }

 private:
  DIR* mHandle;
};

// Matches exactly "." and ".."; a name such as "..a" fails the last test and is listed.
_bool IsDotEntry(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

}  // namespace

_bool ListDirectory(StringPtr directory, Array<DirectoryEntry>& entries) {
  NativePath native(directory);
  if (!native.IsValid()) return _false;
  DirectoryHandle handle(::opendir(native.Bytes()));
  if (handle.Get() == nullptr) return _false;
  while (const dirent* found = ::readdir(handle.Get())) {
    if (IsDotEntry(found->d_name)) continue;
    DirectoryEntry entry;
    entry.mName = FromNativeText(found->d_name);
    struct stat info;
    // Looks at the entry itself, not at a link's target. An entry deleted since readdir returned
    // it is skipped without failing the listing.
    if (::fstatat(dirfd(handle.Get()), found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entry.mLink = S_ISLNK(info.st_mode);
    // The second look follows the link, so a link to a directory has both flags set.
    if (entry.mLink && ::fstatat(dirfd(handle.Get()), found->d_name, &info, 0) != 0) {
      info.st_mode = 0;  // a dangling link counts as a file
    }
    entry.mDirectory = S_ISDIR(info.st_mode);
    entries.Add(entry);
  }
  return _true;
}

}  // namespace Orvex
