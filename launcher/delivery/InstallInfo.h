#pragma once

// install.inf: the file in the profile's application directory that records
// which directory an application's files went to (the launcher's data
// directory, the loader directory).

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// "%ls\\orvex\\%ls" of the profile directory and the application name.
String InstallDirectory(StringPtr profile, StringPtr appName);

// The install.inf of that directory.
String InstallInfoFile(StringPtr profile, StringPtr appName);

// The directory named by an install.inf: UTF-16LE text without byte-order
// mark and terminator. False (and "") when the file cannot be read or its
// text is not a plain absolute path (odd length, NUL units, a relative or
// too long path). The text is only ever used as a directory name.
_bool ReadInstallInfo(StringPtr file, String& directory);
// Writes directory into file in that form (creating its directories).
_bool WriteInstallInfo(StringPtr file, StringPtr directory);

}  // namespace Orvex
