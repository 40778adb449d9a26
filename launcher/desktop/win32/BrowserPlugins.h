#pragma once

// The browser plug-ins the program carries (resources "ORVEXGAMEOCX" and
// "ORVEXGAMENPR"): whether the installed copies are current and registered,
// and their installation in the local application-data folder.

#include "engine/common/Types.h"

namespace Orvex {

_bool OcxRegistered();
_bool NpapiRegistered();

// Writes the carried control and registers it through the system's
// regsvr32 (started by full path, not waited for).
void RegisterOcx();
// Writes the carried plug-in and its entries under the current user's
// MozillaPlugins key.
void RegisterNpapi();

// The check at every start: the NPAPI plug-in when its entry is missing,
// then the OCX when it is not registered.
void CheckBrowserPlugins();

}  // namespace Orvex
