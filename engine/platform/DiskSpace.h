#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Bytes available to the caller on the volume of path; 0 when it cannot be
// read. A missing directory is created for the query, and the directories
// this made are removed again afterwards (when still empty).
_qword FreeDiskSpace(StringPtr path);

// The system query on an existing directory.
_bool QueryFreeSpace(StringPtr directory, _qword& bytes);

}  // namespace Orvex
