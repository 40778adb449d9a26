/*
 * Asks the shell for the current user's profile folder; a failed query gives an empty String.
 */
#include <windows.h>
#include <shlobj.h>

#include "engine/platform/UserFolders.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

String UserProfileFolder() {
  wchar_t path[MAX_PATH];
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, path))) return String();
  return String(EngineText(path));
}

}  // namespace Orvex
