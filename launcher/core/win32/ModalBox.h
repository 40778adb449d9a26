#pragma once

#include <windows.h>

#include "engine/common/StringPtr.h"

namespace Orvex {

// A message box of the launcher (MessageBoxW's flags and answers). A stage
// ends its pump by posting a quit; a box opened before the pump takes it
// (the player closing the window just then) would find the quit in its own
// loop and end at once, unanswered, leaving its owner disabled. So a quit
// already posted waits while the box is up and is posted again after it.
int ShowModalBox(HWND owner, StringPtr text, StringPtr caption, UINT flags);

}  // namespace Orvex
