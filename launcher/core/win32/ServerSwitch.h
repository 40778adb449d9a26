#pragma once

// Changing the game server from the server list (MSG_CS): the launcher's
// page restarts at the chosen server's address and the cycle ends. The
// server the player is on already is only changed to after a question.

#include "engine/common/Types.h"

namespace Orvex {

// The server selected in drop-down list `comboId` of frame window `frameId`.
// A selection outside the server list is ignored. The current server asks
// first: in the confirmation window, whose yes refreshes the page, or in a
// yes/no box. Then the page restarts at the server's address, the server
// becomes the current one and is written into label 0 of the frame window.
void ChangeServer(_long frameId, _long comboId);

}  // namespace Orvex
