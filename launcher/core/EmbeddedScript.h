#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// The program's embedded resource of type "ORVEXRES" with this name (found
// without regard to case): its bytes stay valid for the life of the
// process. False when the program carries no such resource.
// (Minimal resource lookup for the start-up scripts, until the engine's
// resource reads exist.)
_bool FindEmbeddedScript(StringPtr name, const _byte** data, _dword* size);

}  // namespace Orvex
