#pragma once

// The game's cached files in its install directory, and cleaning them on
// the player's request.

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Deletes (attributes cleared first) the game's cached files from
// directory, in this order: "tavrine.lod" (kept when keepLoader, a script's
// own loader), "tavrine.oob", appName ".oob", "@" appName ".oob", appName
// ".ooc", appName ".ood", "orvexmclient.tmp", "orvexnotifier.exe", then every
// file whose name starts with appName and ends in ".lod" or ".ood" (both
// without regard to case). Nothing else is touched; failures are skipped.
// The names of the files deleted, in that order.
Array<String> CleanGameCache(StringPtr directory, StringPtr appName, _bool keepLoader);

}  // namespace Orvex
