/*
 * Answers questions about paths and changes files and directories through the wide Windows API.
 * The queries rest on one attribute lookup, and the copy and move functions first require the
 * source to be an existing file, so directories are refused.
 */
#include <windows.h>

#include "engine/platform/Directory.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

DWORD Attributes(StringPtr path) {
  // An empty path gives the same answer as a missing one, so callers need a single check.
  return path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(Wide(path.Str()));
}

}  // namespace

_bool FileExists(StringPtr path) {
  DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

_bool DirectoryExists(StringPtr path) {
  DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The attributes describe the link itself, not its target, so a link whose target is gone still
// counts.
_bool IsDirectoryLink(StringPtr path) {
  DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Windows refuses to delete a read-only file, so the attributes are reset first.
_bool RemoveFile(StringPtr path) {
  if (path.IsEmpty()) return _false;
  ::SetFileAttributesW(Wide(path.Str()), FILE_ATTRIBUTE_NORMAL);
  return ::DeleteFileW(Wide(path.Str())) != FALSE;
}

_bool CopyFileTo(StringPtr source, StringPtr target) {
  if (!FileExists(source) || target.IsEmpty()) return _false;
  MakeParentDirectories(target);
  // The last argument is bFailIfExists: FALSE overwrites an existing target.
  return ::CopyFileW(Wide(source.Str()), Wide(target.Str()), FALSE) != FALSE;
}

_bool MoveFileTo(StringPtr source, StringPtr target) {
  if (!FileExists(source) || target.IsEmpty()) return _false;
  MakeParentDirectories(target);
  // A rename cannot cross volumes; MOVEFILE_COPY_ALLOWED lets the system copy and delete instead.
  return ::MoveFileExW(Wide(source.Str()), Wide(target.Str()), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) !=
         FALSE;
}

_bool ReplaceByMove(StringPtr source, StringPtr target) {
  if (!FileExists(source) || target.IsEmpty()) return _false;
  // Without the copy flag a move to another volume fails, and write-through returns only once the
  // move is on disk. Parent directories are not created here.
  return ::MoveFileExW(Wide(source.Str()), Wide(target.Str()), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
         FALSE;
}

_bool CreateSingleDirectory(StringPtr path) {
  return !path.IsEmpty() && ::CreateDirectoryW(Wide(path.Str()), nullptr) != FALSE;
}

_bool RemoveSingleDirectory(StringPtr path) {
  return !path.IsEmpty() && ::RemoveDirectoryW(Wide(path.Str())) != FALSE;
}

_bool SetNormalAttributes(StringPtr path) {
  return !path.IsEmpty() && ::SetFileAttributesW(Wide(path.Str()), FILE_ATTRIBUTE_NORMAL) != FALSE;
}

_bool AddHiddenAttribute(StringPtr path) {
  DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return _false;
  // The flag is added to the attributes just read, so the others, such as read-only, are kept.
  return ::SetFileAttributesW(Wide(path.Str()), attributes | FILE_ATTRIBUTE_HIDDEN) != FALSE;
}

}  // namespace Orvex
