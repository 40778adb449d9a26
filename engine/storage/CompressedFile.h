#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// Files that may carry the engine's compressed form.

// The file is at least 20 bytes long and its first 20 bytes are a
// compressed-data header.
_bool IsCompressedFile(StringPtr path);

// Replaces a compressed file by its plain content: streams it into
// "<path>.tmp", then puts that in the file's place. A file that is not
// compressed is left alone and counts as done; a missing one fails. On failure the file is as it
// was and the temporary file is gone. Files of 2 GiB or more fail.
_bool DecompressFileInPlace(StringPtr path);

}  // namespace Orvex
