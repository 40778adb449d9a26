#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The compressed form that any stored or downloaded data may carry
// (integers little-endian):
//   0  8  signature bytes 0-7
//   8  8  Zip: signature bytes 8-15; 7z: the 5 LZMA property bytes, 3 zeros
//  16  4  size of the uncompressed data
//  20  …  Zip: zlib stream; 7z: raw LZMA data without end marker
// Byte 15 tells the method: 0 is 7z (the last zero of the properties area),
// anything else Zip; that is why the signature's byte 15 is never 0.
constexpr _dword kCompressedHeaderSize = 20;
constexpr _dword kCompressionSignatureSize = 16;
// A build constant shared by every producer and consumer of the format.
inline constexpr _byte kCompressionSignature[kCompressionSignatureSize] = {
    'O', 'V', 'C', 'D', 0x0D, 0x0A, 0x1A, 0x0A,  // marks compressed data
    'D', 'E', 'F', 'L', 'A', 'T', 'E', 0x01,     // Zip only
};
static_assert(kCompressionSignature[15] != 0, "byte 15 selects the method");

constexpr _dword kLzmaPropertiesSize = 5;

enum CompressionMethod : _dword {
  kCompressZip = 0,
  kCompress7z = 1,
};

// True when `length` is at least 20 and the data start with the signature's
// first 8 bytes.
_bool IsCompressedData(const void* data, _dword length);

// The parts of a header (the caller checked IsCompressedData).
struct CompressedHeader {
  CompressionMethod mMethod;
  _byte mProperties[kLzmaPropertiesSize];  // 7z only
  _dword mSize;                            // uncompressed bytes
};
CompressedHeader ReadCompressedHeader(const _byte* header);

// Writes the 20 header bytes; `properties` is used for 7z only.
void WriteCompressedHeader(_byte* header, CompressionMethod method,
                           const _byte* properties, _dword size);

}  // namespace Orvex
