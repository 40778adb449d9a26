/*
 * Changes the process's working directory through chdir, attempted only when the path converts to
 * a valid native form.
 */
#include <unistd.h>

#include "engine/platform/WorkingDirectory.h"
#include "engine/platform/posix/NativePath.h"

namespace Orvex {

_bool ChangeDirectory(StringPtr path) {
  NativePath native(path);
  return native.IsValid() && ::chdir(native.Bytes()) == 0;
}

}  // namespace Orvex
