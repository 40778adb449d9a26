#include <windows.h>

#include "engine/platform/DiskSpace.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

_bool QueryFreeSpace(StringPtr directory, _qword& bytes) {
  ULARGE_INTEGER available;
  // An empty text asks about the current directory's volume.
  if (!::GetDiskFreeSpaceExW(directory.IsEmpty() ? nullptr : Wide(directory.Str()), &available, nullptr, nullptr)) {
    return _false;
  }
  bytes = available.QuadPart;
  return _true;
}

}  // namespace Orvex
