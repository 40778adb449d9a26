/*
 * Reports the current directory, the program's path and the process id. The path functions return
 * the text's length, or 0 with an empty buffer on failure.
 */
#include <limits.h>
#include <unistd.h>

#include "engine/platform/ProcessInfo.h"
#include "engine/platform/posix/Utf8Text.h"

namespace Orvex {

namespace {
// Writes buffer[0] on failure, so callers rule out a null or zero-sized buffer first.
_dword Finish(_bool ok, _char* buffer) {
  if (!ok) {
    buffer[0] = 0;
    return 0;
  }
  return TextLength(buffer);
}
}  // namespace

_dword CurrentDirectory(_char* buffer, _dword size) {
  if (buffer == _null || size == 0) return 0;
  char path[PATH_MAX];
  return Finish(::getcwd(path, sizeof(path)) != nullptr && FromUtf8(path, buffer, size), buffer);
}

_dword ProgramPath(_char* buffer, _dword size) {
  if (buffer == _null || size == 0) return 0;
  char path[PATH_MAX];
  // readlink adds no terminator; one byte is held back for it.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n > 0) path[n] = 0;
  return Finish(n > 0 && FromUtf8(path, buffer, size), buffer);
}

_dword ProcessId() { return static_cast<_dword>(::getpid()); }

}  // namespace Orvex
