#pragma once

#include "engine/common/Types.h"
#include "engine/storage/CompressionFormat.h"

namespace Orvex {

// The one-call block operations under the buffer and stream layers. They
// return the library's own code: zlib's for Zip (0 = Z_OK, errors negative),
// the LZMA SDK's for 7z (0 = SZ_OK, errors positive).

// Compresses `length` bytes into `destination`. `capacity` is the room on
// entry and the bytes written on return. 7z writes its 5 property bytes.
_long CompressBlock(CompressionMethod method, _byte* destination, _dword& capacity,
                    const _byte* source, _dword length, _byte (&properties)[kLzmaPropertiesSize]);

// Decompresses into exactly `size` bytes: data that end before filling them,
// or (Zip) hold more, are an error. `size` returns the bytes produced.
_long DecompressBlock(CompressionMethod method, _byte* destination, _dword& size,
                      const _byte* source, _dword length, const _byte* properties);

// The codes the layers above report for their own checks, per method.
_long CompressionDataError(CompressionMethod method);     // inconsistent data
_long CompressionMemoryError(CompressionMethod method);   // allocation failed
_long CompressionTruncatedError(CompressionMethod method); // input ended early

// "[OV] Compress(Zip) Error Code : %d" and its 7z and Decompress forms, to the
// trace log and the error log.
void ReportCompressError(CompressionMethod method, _long code);
void ReportDecompressError(CompressionMethod method, _long code);

}  // namespace Orvex
