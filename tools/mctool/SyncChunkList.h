#pragma once

#include <string>

#include "engine/storage/ChunkList.h"

namespace Orvex {

// The chunk list for `mctool sync`: LIST when one is given (a web address or
// a file), else "SOURCE.chunks" beside a package (web or file) when it is
// there; a folder source has none. False, with the reason, only when a
// given LIST cannot be read or is no list; anything beside the package that
// is no list is passed over (with `error` telling why).
bool FindSyncChunkList(const std::u16string& source, const std::u16string& given, ChunkList& list,
                       bool& found, std::string& error);

}  // namespace Orvex
