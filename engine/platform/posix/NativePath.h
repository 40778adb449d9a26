#pragma once

// Engine paths (UTF-16, '\\' or '/' separators) handed to POSIX calls
// (UTF-8, '/'), and names from POSIX calls taken back as engine text.

#include <limits.h>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class NativePath {
 public:
  // An empty path or one that does not fit PATH_MAX bytes is not valid.
  explicit NativePath(StringPtr path);
  NativePath(const NativePath&) = delete;
  NativePath& operator=(const NativePath&) = delete;

  _bool IsValid() const { return mValid; }
  const char* Bytes() const { return mBytes; }
  char* Bytes() { return mBytes; }

 private:
  char mBytes[PATH_MAX];
  _bool mValid;
};

// A UTF-8 name as engine text.
String FromNativeText(const char* text);

}  // namespace Orvex
