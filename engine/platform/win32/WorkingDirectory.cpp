/*
 * Sets the process's current directory; an empty path fails without a system call.
 */
#include <windows.h>

#include "engine/platform/WorkingDirectory.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

_bool ChangeDirectory(StringPtr path) {
  return !path.IsEmpty() && ::SetCurrentDirectoryW(Wide(path.Str())) != FALSE;
}

}  // namespace Orvex
