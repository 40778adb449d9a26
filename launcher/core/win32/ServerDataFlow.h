#pragma once

// The server data of the game stage: requested once the game page's
// parameters are read, polled on every idle turn of the game, and shown in
// the title bar, the server list window and the IM window; the plug-in
// installer's download follows it in the same slot.

#include "engine/common/String.h"

namespace Orvex {

struct ServerData;

// The game page's parameters are read: the server data for the page, or,
// without a server-data request, the plug-in installer.
void StartGameDownloads(const String& pageURL);
// One idle turn of the game stage.
void TickGameDownloads();
// The end of a cycle: the running download goes.
void StopGameDownloads();

// What the server data said, shown: the IM item and window, the user, the
// current server and the server list (frame window 1's label and list).
void ApplyServerData(const ServerData& data);

// The process's server data, kept across cycles.
ServerData& GameServerData();

}  // namespace Orvex
