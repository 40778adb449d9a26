/*
 * Picks the directory for the loader file. A recorded choice that still exists wins without
 * measuring any drive; otherwise c: is measured first, then d: to z:, and the result is recorded
 * for later calls.
 */
#include "launcher/delivery/LoaderDirectory.h"

#include "engine/common/Print.h"
#include "engine/platform/FileSystem.h"
#include "launcher/delivery/InstallInfo.h"

namespace Orvex {

String ChooseLoaderDirectoryName(const String& appName, _long sizeMB, LoaderDrives& drives) {
  const String profile = drives.Profile();
  const String infoFile = InstallInfoFile(profile, appName);
  String named;
  if (ReadInstallInfo(infoFile, named) && DirectoryExists(named)) return named;

  // A negative size would become huge when made unsigned, so it counts as 0.
  const _qword wanted = sizeMB > 0 ? _qword(sizeMB) : 0;
  String chosen = InstallDirectory(profile, appName);
  if (drives.FreeMegabytes(u"c:") <= wanted) {
    _char drive[] = u"d:";
    for (; drive[0] <= u'z'; ++drive[0]) {
      if (drives.FreeMegabytes(drive) > wanted) break;
    }
    // When no drive has room, the letter has stepped past z to "{".
    if (drive[0] <= u'z') {
      chosen = InstallDirectory(drive, appName);
    } else {
      PrintTrace(u"[MC] No drive has %d MB free for the loader; using %ls", sizeMB, chosen.Str());
    }
  }
  if (!WriteInstallInfo(infoFile, chosen)) PrintTrace(u"[MC] install.inf cannot be written: %ls", infoFile.Str());
  return chosen;
}

}  // namespace Orvex
