/*
 * Finds the free space for a path that may not exist yet by creating it, asking the system and
 * removing what was made. The list of missing directories has to be taken before the creation,
 * because afterwards it would be empty.
 */
#include "engine/platform/DiskSpace.h"

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/platform/Directory.h"
#include "engine/platform/FileSystem.h"

namespace Orvex {

namespace {

// The prefixes of path (ending before a separator, and path itself) that are
// not directories yet, outermost first.
Array<String> MissingDirectories(StringPtr path) {
  Array<String> missing;
  const _char* text = path.Str();
  const _dword length = path.Length();
  for (_dword i = 1; i <= length; ++i) {
    if (i < length && text[i] != u'\\' && text[i] != u'/') continue;
    // Skips drive prefixes and repeated or trailing separators, so no directory is listed twice.
    if (text[i - 1] == u':' || text[i - 1] == u'\\' || text[i - 1] == u'/') continue;
    String prefix(text, i);
    if (!DirectoryExists(prefix)) missing.Add(prefix);
  }
  return missing;
}

}  // namespace

_qword FreeDiskSpace(StringPtr path) {
  _qword bytes = 0;
  if (path.IsEmpty() || DirectoryExists(path)) return QueryFreeSpace(path, bytes) ? bytes : 0;
  const Array<String> missing = MissingDirectories(path);
  if (MakeDirectory(path) && !QueryFreeSpace(path, bytes)) bytes = 0;
  // Innermost first, as only empty directories can be removed; this also clears up after a
  // creation that failed halfway.
  for (_dword i = missing.Count(); i > 0; --i) RemoveSingleDirectory(missing[i - 1]);
  return bytes;
}

}  // namespace Orvex
