/*
 * Reports the current directory, the program's path and the process id. Both path functions return
 * the length without the NUL, or 0 with an emptied buffer when the call fails or the path does not
 * fit.
 */
#include <windows.h>

#include "engine/platform/ProcessInfo.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

_dword CurrentDirectory(_char* buffer, _dword size) {
  if (buffer == _null || size == 0) return 0;
  DWORD length = ::GetCurrentDirectoryW(size, Wide(buffer));
  if (length == 0 || length >= size) {
    buffer[0] = 0;
    return 0;
  }
  return length;
}

_dword ProgramPath(_char* buffer, _dword size) {
  if (buffer == _null || size == 0) return 0;
  DWORD length = ::GetModuleFileNameW(nullptr, Wide(buffer), size);
  if (length == 0 || length >= size) {
    buffer[0] = 0;
    return 0;
  }
  return length;
}

_dword ProcessId() { return ::GetCurrentProcessId(); }

}  // namespace Orvex
