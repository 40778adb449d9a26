#pragma once

// The operator's server data: a small JSON reply naming the player, the
// current game server, the server list, the IM window's address and a
// log-off address. Three forms: unsigned (servers with ids), signed, and
// short (only the IM address).

#include <string>
#include <vector>

#include "engine/common/String.h"

namespace Orvex {

// The reply's key names, as the script's custom menu methods gave them.
struct ServerDataKeys {
  String mStatus;
  String mUserName;
  String mLogoutURL;
  String mCurrentServer;  // top level
  String mServerName;     // list element
  String mServerURL;      // list element
  String mServerId;       // list element, unsigned reply only
  String mIMURL;
  String mIMFlag;  // empty: the keys are looked up in "data" and the IM is offered
};

struct ServerEntry {
  String mName;
  String mURL;
  String mId;
};

// What the replies said; the server list is read once and kept.
struct ServerData {
  String mStatus;
  String mUserName;
  String mIMFlag;
  String mIMURL;
  String mCurrentServer;
  String mServerLogoffURL;
  std::vector<ServerEntry> mServers;
};

// Objects and arrays nested deeper than this refuse the whole reply.
constexpr size_t kServerDataDepth = 64;
// The server list keeps its first this many servers (and the current one).
constexpr size_t kMaxServers = 1000;

enum class ServerReply { kUnsigned, kSigned, kShort };

// The page address the reply is matched against, and the parameter names
// that tell its server.
struct ServerPage {
  String mURL;
  String mParamName;
  String mAltParamName;
};

// Reads a reply of the form into data. False (and only the status changed)
// when the bytes are no JSON object, nest too deep or the status is not the
// expected one; error then says why.
bool ReadServerData(const std::string& reply, ServerReply form, const ServerDataKeys& keys,
                    const String& expectedStatus, const ServerPage& page, ServerData& data, std::string& error);

}  // namespace Orvex
