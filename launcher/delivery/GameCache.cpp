/*
 * Deletes a game's cached files from one directory and reports the names that really went. Fixed
 * names are tried first, then the directory is listed and further files are picked by prefix and
 * extension. Both passes share one helper that appends to the same result array, so its order is
 * the order of deletion.
 */
#include "launcher/delivery/GameCache.h"

#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/platform/DirectoryListing.h"
#include "engine/platform/FileSystem.h"
#include "launcher/delivery/LoaderSource.h"

namespace Orvex {

namespace {

void Remove(StringPtr directory, StringPtr name, Array<String>& removed) {
  const String path = String(directory) + u"\\" + name;
  // A name is recorded only once its deletion has succeeded; a missing file or a failed deletion
  // adds nothing.
  if (FileExists(path) && RemoveFile(path)) removed.Add(String(name));
}

// Files named after the game whose extension says loader or data pack.
_bool IsGamePackName(StringPtr name, StringPtr appName) {
  const String text(name);
  if (!text.StartsWith(appName, _false)) return _false;
  const String extension = PathExtension(name);
  return String::Compare(extension, u"lod", _false) == 0 || String::Compare(extension, u"ood", _false) == 0;
}

}  // namespace

Array<String> CleanGameCache(StringPtr directory, StringPtr appName, _bool keepLoader) {
  Array<String> removed;
  if (directory.IsEmpty()) return removed;
  const String game(appName);
  if (!keepLoader) Remove(directory, kLoaderFileName, removed);
  Remove(directory, u"tavrine.oob", removed);
  // An empty game name would turn these into bare extensions such as ".oob".
  if (!game.IsEmpty()) {
    Remove(directory, game + u".oob", removed);
    Remove(directory, String(u"@") + game + u".oob", removed);
    Remove(directory, game + u".ooc", removed);
    Remove(directory, game + u".ood", removed);
  }
  Remove(directory, u"orvexmclient.tmp", removed);
  Remove(directory, u"orvexnotifier.exe", removed);

  Array<DirectoryEntry> entries;
  // The listing is taken after the fixed deletions, so a file removed there is not reported twice.
  if (!game.IsEmpty() && ListDirectory(directory, entries)) {
    for (_dword i = 0; i < entries.Count(); ++i) {
      if (!entries[i].mDirectory && IsGamePackName(entries[i].mName, game)) Remove(directory, entries[i].mName, removed);
    }
  }
  PrintTrace(u"[MC] Game cache cleaned in %ls: %d files", String(directory).Str(), _long(removed.Count()));
  return removed;
}

}  // namespace Orvex
