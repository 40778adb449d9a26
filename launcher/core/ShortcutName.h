#pragma once

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"

namespace Orvex {

// The file name of a desktop shortcut for a name: what follows the last
// '\\', '/' or ':', without its extension, so that every link lands in the
// desktop folder itself ("Game 1.5" gives "Game 1", "..\\x.exe" gives "x").
// "" when nothing is left.
String ShortcutName(StringPtr name);

}  // namespace Orvex
