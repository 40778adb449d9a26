#pragma once

// Launcher messages whose first parameter points into the sender's memory
// (1086, 1225, 1226, 1281). Such a pointer means something only inside
// this process, on the thread that sent it: the messages are acted on only
// when sent from the receiving window's own thread; sent from another
// thread or process, or posted, they are ignored with a log line.

#include <windows.h>

#include "engine/common/Types.h"

namespace Orvex {

_bool IsPointerMessage(UINT message);

// For a window procedure: true when the message may be acted on; logs
// "[MC] Message %u with a pointer from another thread ignored" otherwise.
_bool AcceptPointerMessage(UINT message);

// For a message loop: true when a posted message must be dropped (logged).
_bool DropPostedPointerMessage(const MSG& message);

}  // namespace Orvex
