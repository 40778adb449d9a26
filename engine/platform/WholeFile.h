#pragma once

#include "engine/common/Array.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class NamedByteBuffer;

// Whole files in one call. Nothing is logged.

// Opens path for reading and reads it whole into buffer (exactly the file's
// size, a 0-byte file gives an empty buffer), naming the buffer after path.
// False on any failure, including files of 2 GiB or more.
_bool ReadWholeFile(StringPtr path, NamedByteBuffer& buffer);

// Opens path for update (or creates it, with its directories, when that
// fails), makes it exactly n bytes long and writes the n bytes from the
// start. True only when all bytes were written.
_bool WriteWholeFile(StringPtr path, const void* data, _dword n);
_bool WriteWholeFile(StringPtr path, const Array<_byte>& bytes);
// The same, and the bytes reach the disk before the file is closed (for a
// file that is then moved over another in its place).
_bool WriteWholeFileFlushed(StringPtr path, const void* data, _dword n);

// Both files open, have the same size and the same content.
_bool CompareFiles(StringPtr a, StringPtr b);

}  // namespace Orvex
