#include "launcher/desktop/PluginFile.h"

#include <cstring>

namespace Orvex {

PluginStanding StandingOf(const ByteBuffer& carried, _bool installerPresent, const ByteBuffer& installed) {
  if (carried.Size() == 0 && !installerPresent) return _PLUGIN_NOTHING_TO_INSTALL;
  if (installed.Size() == 0) return _PLUGIN_MISSING;
  // Without a carried file any installed one is taken as it is.
  if (carried.Size() == 0) return _PLUGIN_IN_PLACE;
  if (carried.Size() != installed.Size() || std::memcmp(carried.Data(), installed.Data(), carried.Size()) != 0) {
    return _PLUGIN_OUTDATED;
  }
  return _PLUGIN_IN_PLACE;
}

}  // namespace Orvex
