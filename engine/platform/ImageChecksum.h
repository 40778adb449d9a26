#pragma once

// The image checksum of a PE program file, as its header carries it.

#include "engine/common/Types.h"

namespace Orvex {

// The file offset of the CheckSum field of the optional header; false when
// the bytes are no PE image.
_bool ImageChecksumOffset(const _byte* image, _dword size, _dword& offset);

// The image checksum of the bytes, the field at offset counted as zero: the
// 16-bit one's-complement sum of the file's words with the file's length
// added, as the system's loader checks it for drivers.
_dword ImageChecksum(const _byte* image, _dword size, _dword offset);

// Whether the image carries a non-zero checksum that matches its bytes.
_bool ImageChecksumHolds(const _byte* image, _dword size);

}  // namespace Orvex
