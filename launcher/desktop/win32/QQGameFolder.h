#pragma once

// Where the QQGame platform is installed, as its setup records it: the
// value "Path" of the machine's key "Software\Tencent\QQGame" (the 32-bit
// view). The platform's message library is loaded from that folder only.

#include "engine/common/String.h"
#include "engine/common/Types.h"

namespace Orvex {

extern const _char kQQGameKey[];
extern const _char kQQGameValue[];

// The recorded folder without a trailing backslash; "" when nothing usable
// is recorded (no key or value, not text, too long, not a full path, or a
// control character in it).
String QQGameFolder();

}  // namespace Orvex
