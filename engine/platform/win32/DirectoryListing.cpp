/*
 * Lists one directory level through the Windows find calls, adding a name, a directory flag and a
 * link flag for each entry.
 */
#include <windows.h>

#include "engine/platform/DirectoryListing.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : mHandle(handle) {}
  ~FindHandle() {
    if (mHandle != INVALID_HANDLE_VALUE) ::FindClose(mHandle);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE Get() const { return mHandle; }

 private:
  HANDLE mHandle;
};

// Matches exactly "." and "..": a name such as ".git" fails at its second character and is listed.
_bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

}  // namespace

_bool ListDirectory(StringPtr directory, Array<DirectoryEntry>& entries) {
  // With an empty text the pattern would be "\*.*", the root of the current drive.
  if (directory.IsEmpty()) return _false;
  String pattern(directory);
  pattern += u"\\*.*";
  WIN32_FIND_DATAW found;
  FindHandle find(::FindFirstFileW(Wide(pattern.Str()), &found));
  if (find.Get() == INVALID_HANDLE_VALUE) return _false;
  do {
    // In a do-while loop, continue still evaluates the condition, so the search moves on to the
    // next entry.
    if (IsDotEntry(found.cFileName)) continue;
    DirectoryEntry entry;
    entry.mName = EngineText(found.cFileName);
    entry.mDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.mLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entries.Add(entry);
  } while (::FindNextFileW(find.Get(), &found));
  return _true;
}

}  // namespace Orvex
