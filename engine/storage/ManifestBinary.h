#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/Types.h"
#include "engine/storage/ManifestContents.h"

namespace Orvex {

// The binary manifest form (little-endian): "OOC1", the entry count, the
// version, then per entry: name length n (UTF-16 units; 0 ends the list),
// n units of name, the MD5 value (16 bytes), length, offset (-1 for none),
// package name length m, m units of package name.

_bool IsBinaryManifest(const void* data, _dword size);

// Reads the form into empty contents. Everything is checked against the
// data's size, and data that end before the count of entries or a name
// length of 0 are damaged; a name or package name longer than 1023 units, or one a
// manifest may not hold, fails the read with a log line ("[RM] ...").
_bool ReadBinaryManifest(const _byte* data, _dword size, ManifestContents& contents);

// Replaces the buffer's contents by the binary form; fails (logged) on a
// name longer than 1023 units.
_bool WriteBinaryManifest(const ManifestContents& contents, ByteBuffer& out);

}  // namespace Orvex
