/*
 * Finds the user's home folder from HOME or, when that is unset or empty, from the user database;
 * without either the text is empty.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/platform/UserFolders.h"
#include "engine/platform/posix/NativePath.h"

namespace Orvex {

String UserProfileFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == 0) {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  return home != nullptr ? FromNativeText(home) : String();
}

}  // namespace Orvex
