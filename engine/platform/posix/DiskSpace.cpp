/*
 * Reports the space ordinary users may still fill on the file system that holds a directory; an
 * empty path means the current one.
 */
#include <sys/statvfs.h>

#include "engine/platform/DiskSpace.h"
#include "engine/platform/posix/NativePath.h"

namespace Orvex {

_bool QueryFreeSpace(StringPtr directory, _qword& bytes) {
  NativePath native(directory.IsEmpty() ? StringPtr(u".") : directory);
  struct statvfs info;
  if (!native.IsValid() || ::statvfs(native.Bytes(), &info) != 0) return _false;
  // Blocks are counted in f_frsize units; both factors are widened before multiplying.
  bytes = _qword(info.f_bavail) * _qword(info.f_frsize);
  return _true;
}

}  // namespace Orvex
