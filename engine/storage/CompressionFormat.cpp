/*
 * Tests, reads and writes the 20-byte header in front of compressed data, with the size handled
 * byte by byte so that the layout does not depend on the machine's byte order.
 */
#include "engine/storage/CompressionFormat.h"

#include <cstring>

namespace Orvex {

_bool IsCompressedData(const void* data, _dword length) {
  // Only 8 bytes are compared because 7z replaces the other 8 of the signature.
  return data != _null && length >= kCompressedHeaderSize &&
         std::memcmp(data, kCompressionSignature, 8) == 0;
}

CompressedHeader ReadCompressedHeader(const _byte* header) {
  CompressedHeader result = {};
  result.mMethod = header[15] == 0 ? kCompress7z : kCompressZip;
  // For Zip these are signature bytes and mean nothing as properties.
  std::memcpy(result.mProperties, header + 8, kLzmaPropertiesSize);
  // The bytes 10 27 00 00 in hex give 0x2710, or 10000.
  result.mSize = static_cast<_dword>(header[16]) | static_cast<_dword>(header[17]) << 8 |
                 static_cast<_dword>(header[18]) << 16 | static_cast<_dword>(header[19]) << 24;
  return result;
}

void WriteCompressedHeader(_byte* header, CompressionMethod method,
                           const _byte* properties, _dword size) {
  if (method == kCompress7z) {
    std::memcpy(header, kCompressionSignature, 8);
    std::memcpy(header + 8, properties, kLzmaPropertiesSize);
    std::memset(header + 8 + kLzmaPropertiesSize, 0, 8 - kLzmaPropertiesSize);
  } else {
    std::memcpy(header, kCompressionSignature, kCompressionSignatureSize);
  }
  for (int i = 0; i < 4; ++i) {
    header[16 + i] = static_cast<_byte>(size >> (8 * i));
  }
}

}  // namespace Orvex
