#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/storage/ManifestContents.h"

namespace Orvex {

// The text manifest form: lines of '|'-separated fields ending in "\r\n",
// told apart by their second field:
//   base|$            the package location
//   v7|#              the version ("*" for "#" too)
//   dir|[]            the directory of the entries below ("*": none)
//   name|md5|length[|package]
//   name|md5|#offset|length[|package]
// md5 is 32 hexadecimal digits (words D, C, B, A). First fields are read in
// lower case, and "*" as empty.

// Reads the form (any encoding the engine's text reader detects) into
// empty contents. A line that is no line of the form, or a name a manifest
// may not hold, fails the read with a log line.
_bool ReadTextManifest(const _byte* data, _dword size, ManifestContents& contents);

// Writes the form as UTF-16LE with a byte-order mark, through "<path>.tmp"
// put in place only when complete.
_bool WriteTextManifest(const ManifestContents& contents, StringPtr path);

}  // namespace Orvex
