#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Single file-system entries by path. Every operation reports only by its
// result; nothing is logged.

// The attributes are readable and name a file (not a directory).
_bool FileExists(StringPtr path);
// The attributes are readable and name a directory.
_bool DirectoryExists(StringPtr path);

// Path names a link to a directory (symbolic link, junction), not a real one.
_bool IsDirectoryLink(StringPtr path);

// Sets the attributes to normal (read-only, hidden and system cleared), then
// deletes the file; the result is that of the deletion.
_bool RemoveFile(StringPtr path);

// The source must be an existing file. Creates the directories above the
// target and copies, replacing an existing target.
_bool CopyFileTo(StringPtr source, StringPtr target);
// As CopyFileTo, but moves (across volumes too), replacing an existing target.
_bool MoveFileTo(StringPtr source, StringPtr target);

// Replaces target by source in one rename on the same volume (never a
// copy), written through to the disk before it returns: target is always
// either the old or the new file.
_bool ReplaceByMove(StringPtr source, StringPtr target);
// Creates one directory whose parent exists.
_bool CreateSingleDirectory(StringPtr path);
// Removes one empty directory, or a link to a directory (never its target).
_bool RemoveSingleDirectory(StringPtr path);

// Normal attributes for a file or directory (nothing read-only or hidden).
_bool SetNormalAttributes(StringPtr path);
// Adds the hidden attribute, keeping the others. Natively there is no such
// attribute and the call only checks that the entry exists.
_bool AddHiddenAttribute(StringPtr path);

}  // namespace Orvex
