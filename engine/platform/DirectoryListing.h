#pragma once

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// One entry of a directory.
struct DirectoryEntry {
  String mName;
  _bool mDirectory = _false;  // a directory, or a link to one
  _bool mLink = _false;       // a link (symbolic link, junction): never entered
};

// Appends the entries of directory (read with the pattern "%ls\\*.*" on
// Windows), in the order the system gives them, "." and ".." skipped.
// False when the directory cannot be read.
_bool ListDirectory(StringPtr directory, Array<DirectoryEntry>& entries);

}  // namespace Orvex
