#pragma once

// A preloaded pack: the game's loader and data packs shipped or downloaded
// apart from the launcher, in a folder named after the pack, imported into
// the game's install directory.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Imports from folder (relative names resolve against the current
// directory) into directory: "tavrine.lod" when the folder has it; then the
// folder's own packs, "<base>.oob", "<base>.ooc" and "<base>.ood" where
// <base> is the folder's last name, as appName ".oob", ".ooc" and ".ood".
// A data pack that the directory has already is merged item by item (the
// folder's items replace those of the same name) instead of copied over.
// False when a pack does not open, a copy or a merge fails; a failed merge
// leaves the game's pack as it was.
_bool InstallPreloadPack(StringPtr folder, StringPtr directory, StringPtr appName);

// The merge alone: every item of the hash archive source written into the
// existing hash archive destination through a copy of it, which replaces
// the destination only when every item was written.
_bool MergeDataPack(StringPtr source, StringPtr destination);

}  // namespace Orvex
