#pragma once

#include "engine/common/Types.h"

namespace Orvex {

class FrameWindow;

// The frame window of id when the script made it and its window exists,
// else null (also for an id out of range).
FrameWindow* ExistingFrame(_long id);

}  // namespace Orvex
