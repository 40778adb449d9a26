#pragma once

// The IM window: a free web window (mode 3) owned by the main window, at
// most one, living until the end of the cycle.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class WebPage;

// The IM window, or null.
WebPage* IMWindow();
// Deletes the IM window (the end of a cycle, teardown).
void DeleteIMWindow();

}  // namespace Orvex
