/*
 * Sets and reads environment variables, converting between engine text and the UTF-8 bytes of the
 * C library through fixed stack buffers. Text that does not fit makes the call fail.
 */
#include <cstdlib>

#include "engine/platform/Environment.h"
#include "engine/platform/posix/Utf8Text.h"

namespace Orvex {

namespace {
const _dword kNameBytes = 1024;
// Room for 1024 UTF-16 units at three UTF-8 bytes each, plus the terminator.
const _dword kValueBytes = 3 * 1024 + 1;
}  // namespace

_bool SetEnvironmentText(StringPtr name, StringPtr value) {
  char nameBytes[kNameBytes];
  char valueBytes[kValueBytes];
  if (name.IsEmpty() || !ToUtf8(name, nameBytes, kNameBytes) || !ToUtf8(value, valueBytes, kValueBytes)) {
    return _false;
  }
  return ::setenv(nameBytes, valueBytes, 1) == 0;
}

_bool ReadEnvironmentText(StringPtr name, _char* buffer, _dword size) {
  if (buffer == _null || size == 0) return _false;
  // Emptied first, so a failure from here on leaves an empty text.
  buffer[0] = 0;
  char nameBytes[kNameBytes];
  if (!ToUtf8(name, nameBytes, kNameBytes)) return _false;
  const char* value = std::getenv(nameBytes);
  if (value == nullptr) return _false;
  if (!FromUtf8(value, buffer, size)) {
    buffer[0] = 0;
    return _false;
  }
  return _true;
}

}  // namespace Orvex
