#pragma once

#include "engine/common/Hash.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"

namespace Orvex {

// The names a layered disk archive deleted from its read-only base, kept in
// "<directory>/tavrine.deleted": one name per line (UTF-16LE text).

constexpr const _char* kDeletionListName = u"tavrine.deleted";

// Adds the names of the directory's list (none when there is no list).
void ReadDeletionList(StringPtr directory, Hash<String, _byte>& names);

// Writes the list whole, through a temporary file put in place when
// complete; an empty set deletes the list instead.
_bool WriteDeletionList(StringPtr directory, const Hash<String, _byte>& names);

}  // namespace Orvex
