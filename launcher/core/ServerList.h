#pragma once

// The game servers the operator's server data names: parallel names, URLs
// and ids, the server the player is on, and the log-off address the server
// data gives. Filled from the server data; read by the server switch and
// by log-off.

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class ServerList {
 public:
  // The process's list.
  static ServerList& Get();

  // Appends a server; an empty name or URL is refused (false).
  _bool Add(StringPtr name, StringPtr url, StringPtr id = u"");
  // Empties the list, the current server and the log-off address.
  void Clear();

  _dword Count() const { return mNames.Count(); }
  // The name, URL and id at index; "" past the end.
  StringPtr Name(_dword index) const;
  StringPtr URL(_dword index) const;
  StringPtr Id(_dword index) const;
  // The index of the server with exactly this name, or Array::kNoIndex.
  _dword Find(StringPtr name) const;

  String mCurrentName;
  // The log-off address from the server data; "" when it gave none.
  String mLogoffURL;

 private:
  Array<String> mNames;
  Array<String> mURLs;
  Array<String> mIds;
};

}  // namespace Orvex
