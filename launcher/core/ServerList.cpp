/*
 * Keeps servers in three parallel arrays, where one index means the same server in each. Add and
 * Clear change all three together to hold that.
 */
#include "launcher/core/ServerList.h"

namespace Orvex {

ServerList& ServerList::Get() {
  static ServerList sList;
  return sList;
}

_bool ServerList::Add(StringPtr name, StringPtr url, StringPtr id) {
  if (name.IsEmpty() || url.IsEmpty()) return _false;
  mNames.Add(String(name));
  mURLs.Add(String(url));
  // An empty id is stored as well; skipping it would shift the ids of later servers.
  mIds.Add(String(id));
  return _true;
}

void ServerList::Clear() {
  mNames.Clear();
  mURLs.Clear();
  mIds.Clear();
  mCurrentName = u"";
  mLogoffURL = u"";
}

StringPtr ServerList::Name(_dword index) const { return index < mNames.Count() ? StringPtr(mNames[index]) : StringPtr(); }

StringPtr ServerList::URL(_dword index) const { return index < mURLs.Count() ? StringPtr(mURLs[index]) : StringPtr(); }

StringPtr ServerList::Id(_dword index) const { return index < mIds.Count() ? StringPtr(mIds[index]) : StringPtr(); }

// Linear search: with duplicate names, which Add accepts, the lowest index wins.
_dword ServerList::Find(StringPtr name) const {
  for (_dword i = 0; i < mNames.Count(); ++i) {
    if (String::Compare(mNames[i], name) == 0) return i;
  }
  return Array<String>::kNoIndex;
}

}  // namespace Orvex
