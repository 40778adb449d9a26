/*
 * Sets two environment numbers, and tries the second even when the first fails.
 */
#include "launcher/core/EnvironmentMarkers.h"

#include "engine/platform/Environment.h"

namespace Orvex {

_bool SetEnvironmentMarkers() {
  _bool client = SetEnvironmentNumber(u"[MICRO-CLIENT]", 1);
  _bool loader = SetEnvironmentNumber(u"[TAVRINE]", 0);
  return client && loader;
}

}  // namespace Orvex
