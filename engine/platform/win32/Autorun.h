#pragma once

// The per-user autorun entry: a value under the current user's
// "Software\\Microsoft\\Windows\\CurrentVersion\\Run" key.

#include "engine/common/StringPtr.h"

namespace Orvex {

class Autorun {
 public:
  // The key path below HKEY_CURRENT_USER.
  static const _char* KeyPath();

  // Writes the value as the string "\"%ls\" %ls" (the quoted program path, a
  // space, the arguments). The key must exist. False when it cannot be
  // opened for writing, when the write fails, or when the path holds a
  // double quote (no file name can).
  static _bool Set(StringPtr programPath, StringPtr valueName, StringPtr arguments);
};

}  // namespace Orvex
