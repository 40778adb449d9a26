#pragma once

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "launcher/delivery/InstallInfo.h"

namespace Orvex {

// The launcher's data directory, where mc.cfg, mcconfig.ini, downloads and
// logs live. install.inf in the install directory records where it is
// (launcher/delivery/InstallInfo.h).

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

// The directory of the game's own files (loader, packs) that the cache
// cleaning, the preload import and the protected-store move manage, once
// start-up has entered the data directory: "data" in the start-up
// directory with useCurrentPath, otherwise the install directory or the
// existing directory that its install.inf names.
String GameInstallDirectory(_bool useCurrentPath, StringPtr appName, StringPtr profile, StringPtr startupDirectory);

// Chooses the data directory (with useCurrentPath: "data" in the current
// directory, hidden), creates it with its parents and makes it current.
// When that fails the current directory stays and the result is false.
_bool EnterDataDirectory(_bool useCurrentPath, StringPtr appName, StringPtr profile);

// The full path of the directory EnterDataDirectory left current (the data
// directory, or the directory that stayed when it could not be made); ""
// before it ran. Later stages change the current directory (the loader's):
// the launcher's own files are named by this path.
String EnteredDataDirectory();

// A file of the data directory by full path; before the data directory is
// entered, the name as it is (relative to the current directory).
String DataDirectoryFile(StringPtr name);

// The plug-in installer that the launcher downloads and starts.
String PluginInstallerPath();

}  // namespace Orvex
