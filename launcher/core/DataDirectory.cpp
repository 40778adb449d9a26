#include "launcher/core/DataDirectory.h"

#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/Directory.h"
#include "engine/platform/File.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/WholeFile.h"
#include "engine/platform/WorkingDirectory.h"

namespace Orvex {

namespace {

const _char kInstallInfo[] = u"\\install.inf";
const _char kData[] = u"data";

// A path of the system's limits: longer texts name no directory.
const _dword kMaxPathUnits = kPathUnits - 1;

String InstallInfoFile(StringPtr profile, StringPtr appName) {
  return InstallDirectory(profile, appName) + kInstallInfo;
}

// The migration of an old layout leaves system and program folders alone.
_bool MayMigrateFrom(const String& currentDirectory) {
  return currentDirectory.IndexOf(u"windows", _false) < 0 && currentDirectory.IndexOf(u"program", _false) < 0;
}

}  // namespace

String InstallDirectory(StringPtr profile, StringPtr appName) {
  String directory(profile);
  directory += u"\\orvex\\";
  directory += appName.Str();
  return directory;
}

_bool ReadInstallInfo(StringPtr file, String& directory) {
  directory = u"";
  File info;
  if (!info.OpenForRead(file)) return _false;
  const _qword size = info.Size();
  if (size == 0 || size % 2 != 0 || size > kMaxPathUnits * sizeof(_char)) return _false;
  _char text[kPathUnits] = {};
  if (!info.Read(text, _dword(size))) return _false;
  const _dword units = _dword(size / 2);
  // A NUL would cut the text short and name some other directory.
  if (TextLength(text) != units || !IsAbsolutePath(text)) return _false;
  directory = text;
  return _true;
}

_bool WriteInstallInfo(StringPtr file, StringPtr directory) {
  return WriteWholeFile(file, directory.Str(), directory.Length() * _dword(sizeof(_char)));
}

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
  if (!FileExists(infoFile) && !current.IsEmpty() && DirectoryExists(oldData) && MayMigrateFrom(current)) {
    if (!WriteInstallInfo(infoFile, oldData)) PrintTrace(u"[MC] install.inf cannot be written: %ls", infoFile.Str());
    return oldData;
  }
  return chosen;
}

String ScriptDataDirectory(_bool useCurrentPath, StringPtr appName, StringPtr profile, StringPtr currentDirectory) {
  if (useCurrentPath) return String(currentDirectory);
  String named;
  if (ReadInstallInfo(InstallInfoFile(profile, appName), named) && DirectoryExists(named)) return named;
  return InstallDirectory(profile, appName);
}

_bool EnterDataDirectory(_bool useCurrentPath, StringPtr appName, StringPtr profile) {
  if (useCurrentPath) {
    if (!MakeDirectory(kData)) {
      PrintTrace(u"[MC] Data directory cannot be created: %ls", kData);
      return _false;
    }
    AddHiddenAttribute(kData);
    return ChangeDirectory(kData);
  }
  const String directory = ChooseDataDirectory(appName, profile, CurrentDirectory());
  if (directory.Length() > kMaxPathUnits || !MakeDirectory(directory) || !ChangeDirectory(directory)) {
    PrintTrace(u"[MC] Data directory cannot be created: %ls", directory.Str());
    return _false;
  }
  return _true;
}

}  // namespace Orvex
