#include "engine/platform/ProgramResource.h"

namespace Orvex {

// The native build links no resources into its programs.
_bool LoadProgramResource(_handle, StringPtr, NamedByteBuffer&) { return _false; }

}  // namespace Orvex
