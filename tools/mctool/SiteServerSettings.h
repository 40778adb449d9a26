#pragma once

// The operator's server-data settings for mctool check-site, one INI file:
//
//   [server]
//   url=http://.../serverinfo?sid={sid}&sign={sign}   setInfoServer's six
//   param=sid                                         strings, in its order
//   altParam=
//   statusKey=status
//   statusValue=ok
//   sign=                 signature template; empty: the unsigned reply
//   nameField=user_name   the reply's keys, as the custom menu methods name
//   logoutField=          them (addCustomUserMenu, addCustomDropDownMenu,
//   serverKey=            addCustomIMMenu); with sign set and nameField
//   nameKey=              empty, the short reply
//   urlKey=
//   idKey=
//   imKey1=
//   imKey2=
//
// A missing key is empty.

#include "engine/common/StringPtr.h"
#include "launcher/delivery/DownloadSlot.h"
#include "launcher/delivery/ServerData.h"

namespace Orvex {

struct SiteServerSettings {
  ServerDataRequest mRequest;
  ServerDataKeys mKeys;
  // Which reply the launcher reads with these settings.
  ServerReply Form() const;
};

// False when the file cannot be read.
_bool ReadSiteServerSettings(StringPtr path, SiteServerSettings& settings);

}  // namespace Orvex
