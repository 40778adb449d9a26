#pragma once

// Text that goes into a request's header lines: a carriage return or line
// feed there would end the line and start another of the sender's choosing.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// No control character (below U+0020, or U+007F) in the text.
_bool IsHeaderSafe(StringPtr text);

}  // namespace Orvex
