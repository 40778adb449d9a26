/*
 * Finds the data directory from the install record, an old "data" folder or the install directory,
 * makes it current and remembers its full path. The functions that name a file of it build on that
 * remembered path, so they give full paths only after EnterDataDirectory has run. The queries for
 * scripts and game files consult the record afresh on each call.
 */
#include "launcher/core/DataDirectory.h"

#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/Directory.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/WorkingDirectory.h"

namespace Orvex {

namespace {

const _char kData[] = u"data";

// A path of the system's limits: longer texts name no directory.
const _dword kMaxPathUnits = kPathUnits - 1;

// The migration of an old layout leaves system and program folders alone.
_bool MayMigrateFrom(const String& currentDirectory) {
  // Matches anywhere in the path, so D:\MyPrograms\mc is left alone too.
  return currentDirectory.IndexOf(u"windows", _false) < 0 && currentDirectory.IndexOf(u"program", _false) < 0;
}

}  // namespace

String ChooseDataDirectory(StringPtr appName, StringPtr profile, StringPtr currentDirectory) {
  String chosen = InstallDirectory(profile, appName);
  const String infoFile = InstallInfoFile(profile, appName);
  String named;
  if (ReadInstallInfo(infoFile, named)) {
    if (DirectoryExists(named)) return named;
    PrintTrace(u"[MC] install.inf names the missing directory %ls; using %ls", named.Str(), chosen.Str());
  } else if (FileExists(infoFile)) {
    PrintTrace(u"[MC] install.inf holds no directory name; using %ls", chosen.Str());
  }

  const String current(currentDirectory);
  const String oldData = current + u"\\" + kData;
  // An existing install.inf rules the takeover out even when its name was unusable above.
  if (!FileExists(infoFile) && !current.IsEmpty() && DirectoryExists(oldData) && MayMigrateFrom(current)) {
    // A failed write is only logged: this run still uses the old directory, though nothing records
    // it.
    if (!WriteInstallInfo(infoFile, oldData)) PrintTrace(u"[MC] install.inf cannot be written: %ls", infoFile.Str());
    return oldData;
  }
  return chosen;
}

// Does not look for an old "data" folder, so until a takeover is recorded this can differ from
// ChooseDataDirectory.
String ScriptDataDirectory(_bool useCurrentPath, StringPtr appName, StringPtr profile, StringPtr currentDirectory) {
  if (useCurrentPath) return String(currentDirectory);
  String named;
  if (ReadInstallInfo(InstallInfoFile(profile, appName), named) && DirectoryExists(named)) return named;
  return InstallDirectory(profile, appName);
}

String GameInstallDirectory(_bool useCurrentPath, StringPtr appName, StringPtr profile, StringPtr startupDirectory) {
  if (useCurrentPath) return String(startupDirectory) + u"\\" + kData;
  return ScriptDataDirectory(_false, appName, profile, startupDirectory);
}

namespace {

String sEntered;
const _char kPluginInstaller[] = u"orvexsetup.exe";

_bool EnterChosenDirectory(_bool useCurrentPath, StringPtr appName, StringPtr profile) {
  if (useCurrentPath) {
    if (!MakeDirectory(kData)) {
      PrintTrace(u"[MC] Data directory cannot be created: %ls", kData);
      return _false;
    }
    // Must come before the change of directory, since the relative name would then be looked up
    // inside "data". Its result is not checked.
    AddHiddenAttribute(kData);
    return ChangeDirectory(kData);
  }
  const String directory = ChooseDataDirectory(appName, profile, CurrentDirectory());
  // The length test comes first, so an overlong path is refused before anything is created.
  if (directory.Length() > kMaxPathUnits || !MakeDirectory(directory) || !ChangeDirectory(directory)) {
    PrintTrace(u"[MC] Data directory cannot be created: %ls", directory.Str());
    return _false;
  }
  return _true;
}

}  // namespace

_bool EnterDataDirectory(_bool useCurrentPath, StringPtr appName, StringPtr profile) {
  const _bool entered = EnterChosenDirectory(useCurrentPath, appName, profile);
  // Read back from the system after the attempt, so a relative "data" is remembered as a full
  // path.
  sEntered = CurrentDirectory();
  return entered;
}

String EnteredDataDirectory() { return sEntered; }

String DataDirectoryFile(StringPtr name) {
  if (sEntered.IsEmpty()) return String(name);
  String path = sEntered;
  path += u"\\";
  path += name.Str();
  return path;
}

String PluginInstallerPath() { return DataDirectoryFile(kPluginInstaller); }

}  // namespace Orvex
