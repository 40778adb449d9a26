/*
 * Wraps the buffer forms as strings; the returned length sizes the value, so 0 gives "".
 */
#include "engine/platform/ProcessInfo.h"

#include "engine/common/Path.h"

namespace Orvex {

String CurrentDirectory() {
  _char buffer[kPathUnits];
  return String(buffer, CurrentDirectory(buffer, kPathUnits));
}

String ProgramPath() {
  _char buffer[kPathUnits];
  return String(buffer, ProgramPath(buffer, kPathUnits));
}

}  // namespace Orvex
