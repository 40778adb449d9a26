#pragma once

// How an installed browser plug-in file stands against the one the program
// carries, before its registry entries are looked at.

#include "engine/common/ByteBuffer.h"
#include "engine/common/Types.h"

namespace Orvex {

enum PluginStanding : _long {
  _PLUGIN_NOTHING_TO_INSTALL = 0,  // no carried file and no installer: counts as registered
  _PLUGIN_MISSING = 1,             // the installed file is missing or empty
  _PLUGIN_OUTDATED = 2,            // the installed file differs from the carried one
  _PLUGIN_IN_PLACE = 3,            // registered exactly when its registry entries open
};

// carried: the program's plug-in file (decompressed), empty when it carries
// none; installerPresent: "orvexsetup.exe" exists in the data directory;
// installed: the installed file's bytes, empty when it is missing.
PluginStanding StandingOf(const ByteBuffer& carried, _bool installerPresent, const ByteBuffer& installed);

}  // namespace Orvex
