#pragma once

// The loader directory's questions answered by the system: the user's
// profile folder and the free space of the drives.

#include "launcher/delivery/LoaderDirectory.h"

namespace Orvex {

class SystemLoaderDrives : public LoaderDrives {
 public:
  String Profile() override;
  _qword FreeMegabytes(const String& drive) override;
};

}  // namespace Orvex
