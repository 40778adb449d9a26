#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class NamedByteBuffer;

// Resources of type "ORVEXRES" carried in a module: the skin images, the
// default launcher script and the plug-in files.

// Copies the resource called name (compared without regard to case, as the
// system does) of module (null: the program itself) into buffer, which then
// owns its bytes and is named after the resource. An empty name, a missing
// resource or one of 0 bytes fails. The native build carries none.
_bool LoadProgramResource(_handle module, StringPtr name, NamedByteBuffer& buffer);

}  // namespace Orvex
