#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Directory trees: creation with every missing parent, removal with
// everything inside, and enumeration. Nothing is logged.

// Creates path with all missing parents. An empty path fails; a bare drive
// ("d:") and an existing directory succeed without creating anything.
// Every prefix ending before a '\\' or '/' (not one right after ':') that
// is not a directory is created first; a failure there fails the whole.
// The server and share of a "\\\\server\\share\\..." path are never created.
_bool MakeDirectory(StringPtr path);

// Creates the directories above the file named by path (the directory part
// is found from the end); true when there is none to create.
_bool MakeParentDirectories(StringPtr path);

// Deletes every file in path (attributes set to normal first) and every
// subdirectory by this same operation, then path itself. A link to a
// directory is removed as a link; what it points at is left alone. An empty
// path or one that is not a directory fails; the result is that of the
// final removal.
_bool RemoveDirectoryTree(StringPtr path);

// Called with a name, the caller's argument and user data.
using EnumerateCallback = void (*)(StringPtr name, void* argument, void* userData);

// Calls callback for every file in directory (trailing separators ignored)
// and returns how many there were. With recursive set each subdirectory is
// entered after the files of its parent, and names are relative to the
// starting directory ("sub\\name"). Links to directories are not entered.
// An empty directory text yields 0.
_dword EnumerateFiles(StringPtr directory, _bool recursive, EnumerateCallback callback, void* argument,
                      void* userData);

// Calls callback for every immediate subdirectory and returns the count.
_dword EnumerateDirectories(StringPtr directory, EnumerateCallback callback, void* argument, void* userData);

}  // namespace Orvex
