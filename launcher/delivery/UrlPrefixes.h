#pragma once

// The launcher's address prefixes (the script's quiet and frame addresses):
// an address belongs to a list when it starts with one of them, case and
// all.

#include "engine/common/Array.h"
#include "engine/common/String.h"

namespace Orvex {

_bool StartsWithAny(const String& url, const Array<String>& prefixes);

}  // namespace Orvex
