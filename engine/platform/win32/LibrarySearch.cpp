#include "engine/platform/win32/LibrarySearch.h"

#include <windows.h>

namespace Orvex {

_bool RestrictLibrarySearch() {
  // The current directory also leaves the classic search order, for loads
  // that name their own flags.
  ::SetDllDirectoryW(L"");
  return ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

}  // namespace Orvex
