#pragma once

// Where the loader file goes when the launcher does not use its current
// directory: the directory install.inf names, or the application's
// directory on the first drive with room for the game.

#include "engine/common/String.h"
#include "engine/common/Types.h"

namespace Orvex {

// What the loader directory choice asks of the machine. The launcher's
// implementation asks the system; tests give their own drives.
class LoaderDrives {
 public:
  virtual ~LoaderDrives() = default;
  // The user's profile directory.
  virtual String Profile() = 0;
  // Free megabytes of a drive root such as "c:" or "d:"; a root that is not
  // a directory is created for the query and removed again. 0 when it
  // cannot be read.
  virtual _qword FreeMegabytes(const String& drive) = 0;
};

// The directory the profile's install.inf for appName names, when it
// exists. Otherwise "%ls\\orvex\\%ls" in the profile directory when drive c:
// has more than sizeMB free megabytes, else on the first of the drives d:
// to z: that has, else in the profile directory after all; that choice is
// written into the install.inf. Creates no directory.
String ChooseLoaderDirectoryName(const String& appName, _long sizeMB, LoaderDrives& drives);

}  // namespace Orvex
