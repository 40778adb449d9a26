#pragma once

// The hall program's start once its download has completed: by full path
// in the data directory, only when its file was written and the trust
// settings accept it.

#include "engine/common/Types.h"

namespace Orvex {

// The hall program's file, in the data directory.
extern const _char kHallFile[];

// Called by the frame windows' message handler on every message; starts
// the program at most once per completed download.
void LaunchCompletedHall();

}  // namespace Orvex
