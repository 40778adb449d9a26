#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// Until the stage loop takes over: when the scripts dressed frame window 0
// (gave it a background), it is shown and the launcher runs until it is
// closed. Answers whether it was shown.
_bool RunLauncherWindowStage();

}  // namespace Orvex
