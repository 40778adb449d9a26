#include "launcher/delivery/win32/SystemLoaderDrives.h"

#include "engine/platform/DiskSpace.h"
#include "engine/platform/UserFolders.h"

namespace Orvex {

String SystemLoaderDrives::Profile() { return UserProfileFolder(); }

_qword SystemLoaderDrives::FreeMegabytes(const String& drive) {
  // The root of the drive; one that is not a directory is made for the
  // query and removed again.
  return FreeDiskSpace(drive + u"\\") / 1048576;
}

}  // namespace Orvex
