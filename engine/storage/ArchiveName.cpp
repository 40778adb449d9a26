/*
 * Brings mount and item names into one spelling, lists an archive's item names and tests names for
 * leaving their archive. The functions are independent and share no state. IsContainedName only
 * reports and logs, so acting on a refusal is up to the caller.
 */
#include "engine/storage/ArchiveName.h"

#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/storage/IDataArchive.h"

namespace Orvex {

namespace {

_bool IsSeparator(_char c) { return c == u'\\' || c == u'/'; }

_bool HasParentComponent(StringPtr name) {
  const _char* s = name.Str();
  for (_dword start = 0;; ) {
    _dword end = start;
    while (s[end] != 0 && !IsSeparator(s[end])) ++end;
    // Only a whole component of two dots counts: "a\..\b" is refused, "a..b" passes.
    if (end - start == 2 && s[start] == u'.' && s[start + 1] == u'.') return _true;
    if (s[end] == 0) return _false;
    start = end + 1;
  }
}

_bool HasColon(StringPtr name) {
  for (const _char* p = name.Str(); *p != 0; ++p) {
    if (*p == u':') return _true;
  }
  return _false;
}

_bool CollectName(StringPtr name, void* names, void*) {
  static_cast<Array<String>*>(names)->Add(String(name));
  return _true;
}

}  // namespace

void ListItemNames(IDataArchive& archive, Array<String>& names) {
  names.Clear();
  archive.Enumerate(CollectName, &names, _null);
}

String MountName(StringPtr name) {
  String mount(name);
  mount.Replace(u'/', u'\\');
  mount.TrimRight(u"\\ ");
  if (mount == u".") mount = u"";
  return mount;
}

String ItemName(StringPtr name, StringPtr extension) {
  String item = LowerCanonicalPath(name);
  if (!extension.IsEmpty() && String::Compare(PathExtension(item), extension, _false) != 0) {
    // The extension is added, not exchanged, and comes without its dot: "a.dat" with "xml" gives
    // "a.dat.xml".
    String suffix(extension);
    item.Append(u'.').Append(suffix.ToLower().Str());
  }
  return item;
}

_bool IsContainedName(StringPtr name) {
  // The colon test also catches drive-relative names such as "c:x"; an empty name passes the
  // separator, colon and parent tests.
  const _bool refused = IsSeparator(name.Str()[0]) || IsAbsolutePath(name) ||
                        HasColon(name) || HasParentComponent(name);
  if (refused) PrintTraceAndError(u"[RM] Refused item name outside its archive : %ls", name.Str());
  return !refused;
}

}  // namespace Orvex
