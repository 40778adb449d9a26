/*
 * Reads and writes variables of the process environment.
 */
#include <windows.h>

#include "engine/platform/Environment.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

_bool SetEnvironmentText(StringPtr name, StringPtr value) {
  return ::SetEnvironmentVariableW(Wide(name.Str()), Wide(value.Str())) != FALSE;
}

_bool ReadEnvironmentText(StringPtr name, _char* buffer, _dword size) {
  if (buffer == _null || size == 0) return _false;
  buffer[0] = 0;
  ::SetLastError(ERROR_SUCCESS);
  DWORD length = ::GetEnvironmentVariableW(Wide(name.Str()), Wide(buffer), size);
  // An existing but empty variable also gives length 0, so the last error tells it from a missing
  // one.
  if (length == 0) return ::GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  // On success the length excludes the terminator: "abcd" needs size 5 and returns 4.
  if (length >= size) {
    buffer[0] = 0;
    return _false;
  }
  return _true;
}

}  // namespace Orvex
