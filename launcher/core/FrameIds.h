#pragma once

// The fixed roles of the frame-window ids (0 to _FRAME_COUNT - 1) and the
// main window's server items in the title bar.

#include "engine/common/Types.h"

namespace Orvex {

const _long kLauncherFrame = 0;        // the launcher window with its page
const _long kServerListFrame = 1;      // the server list of the drop-down item
const _long kBossKeyFrame = 2;         // the boss-key settings
const _long kConfirmFrame = 3;         // the confirmation window
const _long kPluginFrame = 4;          // the plug-in prompt
const _long kPluginProgressFrame = 5;  // the plug-in setup's progress
const _long kCopyFrame = 6;            // the copy progress of the upgrade chain

const _long kServerItem = 1013;    // the current server's name
const _long kDropDownItem = 1014;  // opens the server list
const _long kUserItem = 1015;      // the player's name; also opens the server list

}  // namespace Orvex
