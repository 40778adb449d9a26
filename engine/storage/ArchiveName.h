#pragma once

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class IDataArchive;

// How archives name things.

// The mount name of an archive: trailing '\\', '/' and blanks cut, '/'
// turned into '\\', and "." read as the empty name.
String MountName(StringPtr name);

// The name of an item of a memory or zip archive: lower case, canonical
// (engine/common/Path.h), and "." + extension appended (in lower case) when
// the archive has an extension that differs, ignoring case, from the text
// after the name's last '.'.
String ItemName(StringPtr name, StringPtr extension);

// A name read from a file (zip entry, manifest, memory image) stays inside
// its archive's directory: no absolute path, no drive letter or ':', no
// ".." component. A refused name is logged as "[RM] Refused item name
// outside its archive : %ls" (also to the error log).
_bool IsContainedName(StringPtr name);

// The names an archive's Enumerate reports, in its order (taken before
// work that changes the archive's table).
void ListItemNames(IDataArchive& archive, Array<String>& names);

}  // namespace Orvex
