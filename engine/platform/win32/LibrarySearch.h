#pragma once

// The process's library search, restricted at start-up: modules loaded by
// bare name, and the imports of modules loaded later, come from the system
// directory only. Neither the program's own folder (the data directory, which
// the user can write) nor the current directory nor the search path is
// consulted. A module that needs its own folder names it
// (LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR, see ModuleLoader).

#include "engine/common/Types.h"

namespace Orvex {

// True when the restriction is in force.
_bool RestrictLibrarySearch();

}  // namespace Orvex
