#pragma once

// The video window: a web window kept inside the main window (mode 4), at
// most one, destroyed by the boss key and at the end of the cycle.

#include "engine/common/Types.h"

namespace Orvex {

class WebPage;

// The video window, or null.
WebPage* VideoWindow();
// Deletes the video window.
void DeleteVideoWindow();

}  // namespace Orvex
