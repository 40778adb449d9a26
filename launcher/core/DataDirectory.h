#pragma once

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The launcher's data directory, where mc.cfg, mcconfig.ini, downloads and
// logs live. install.inf in the install directory records where it is.

// "%ls\\orvex\\%ls" of the profile directory and the application name.
String InstallDirectory(StringPtr profile, StringPtr appName);

// The directory named by an install.inf: UTF-16LE text without byte-order
// mark and terminator. False (and "") when the file cannot be read or its
// text is not a plain absolute path (odd length, NUL units, a relative or
// too long path). The text is only ever used as a directory name.
_bool ReadInstallInfo(StringPtr file, String& directory);
// Writes directory into file in that form (creating its directories).
_bool WriteInstallInfo(StringPtr file, StringPtr directory);

// The data directory when the current directory is not used: the install
// directory, or the existing directory that its install.inf names; a "data"
// directory beside a launcher started from outside "windows" and "program"
// folders (any case) is taken over when there is no install.inf yet, and
// recorded in a new one. Creates nothing else.
String ChooseDataDirectory(StringPtr appName, StringPtr profile, StringPtr currentDirectory);

// The data directory as the scripts name it, before it is entered: the
// current directory with useCurrentPath, otherwise the install directory
// or the existing directory that its install.inf names. Creates nothing.
String ScriptDataDirectory(_bool useCurrentPath, StringPtr appName, StringPtr profile, StringPtr currentDirectory);

// Chooses the data directory (with useCurrentPath: "data" in the current
// directory, hidden), creates it with its parents and makes it current.
// When that fails the current directory stays and the result is false.
_bool EnterDataDirectory(_bool useCurrentPath, StringPtr appName, StringPtr profile);

}  // namespace Orvex
