#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class IDataArchive;

// The memory-archive image: items one after another, each
//   name length   32-bit, UTF-16 units without the terminator
//   name          (name length + 1) UTF-16 units, the last one 0
//   data length   32-bit
//   data
// (little-endian), the whole compressed in LZMA mode when not empty.

// Replaces the buffer's contents by the image of the archive's items, each
// read through the archive and decompressed; items that read as empty are
// left out. No items give an empty, uncompressed buffer.
void WriteMemoryImage(IDataArchive& archive, ByteBuffer& image);

// Receives one item of an image.
using MemoryImageItem = void (*)(StringPtr name, const _byte* data, _dword length, void* user);

// Reads an image (decompressing it first when it carries the header). The
// whole image is checked before the first item is handed on: a length that
// runs past the end, a name whose stored length does not end at its
// terminator, an empty name or one that leaves the archive fails the read
// with a log line, and then no item is handed on at all.
_bool ReadMemoryImage(const void* data, _dword length, MemoryImageItem item, void* user);

}  // namespace Orvex
