#include "launcher/delivery/InstallInfo.h"

#include "engine/common/Path.h"
#include "engine/platform/File.h"
#include "engine/platform/WholeFile.h"

namespace Orvex {

namespace {

// A path of the system's limits: longer texts name no directory.
const _dword kMaxPathUnits = kPathUnits - 1;

}  // namespace

String InstallDirectory(StringPtr profile, StringPtr appName) {
  String directory(profile);
  directory += u"\\orvex\\";
  directory += appName.Str();
  return directory;
}

String InstallInfoFile(StringPtr profile, StringPtr appName) {
  return InstallDirectory(profile, appName) + u"\\install.inf";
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

}  // namespace Orvex
