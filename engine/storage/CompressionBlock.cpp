/*
 * Puts one-call zlib and LZMA SDK compression behind a method switch. CompressBlock and
 * DecompressBlock pick the library; their size argument is the room or the expected size going in
 * and the bytes made coming out, and is 0 after a failure. Results are the library's own codes, so
 * a code means something only along with its method. The caller must keep the uncompressed size,
 * and for 7z the properties, since decoding needs both.
 */
#include "engine/storage/CompressionBlock.h"

#include <zlib.h>

#include "LzmaEnc.h"
#include "engine/common/Print.h"
#include "engine/storage/LzmaAllocator.h"

namespace Orvex {

namespace {

// Stands in for a null source of length 0, which the libraries never read.
const _byte kNoBytes[1] = {0};

_long CompressZip(_byte* destination, _dword& capacity, const _byte* source, _dword length) {
  // zlib takes the room and returns the count through a uLongf, whose width can differ from that
  // of _dword, hence the separate variable.
  uLongf written = capacity;
  const int code = ::compress2(destination, &written, source, length, Z_DEFAULT_COMPRESSION);
  capacity = code == Z_OK ? static_cast<_dword>(written) : 0;
  return code;
}

_long Compress7z(_byte* destination, _dword& capacity, const _byte* source, _dword length,
                 _byte (&properties)[kLzmaPropertiesSize]) {
  CLzmaEncProps settings;
  // Init resets the whole structure, so it has to run before the assignments.
  LzmaEncProps_Init(&settings);
  settings.level = 9;
  settings.dictSize = 1u << 24;
  settings.lc = 3;
  settings.lp = 0;
  settings.pb = 2;
  settings.fb = 32;
  // The format asks for a two-threaded match finder, but only the
  // single-threaded one is shipped with the SDK sources; the output is the
  // same, only slower.
  settings.numThreads = 1;
  SizeT written = capacity;
  SizeT propertiesSize = kLzmaPropertiesSize;
  // Without an end marker the data do not tell where they stop, so the decoder relies on the
  // declared size.
  const SRes code = ::LzmaEncode(destination, &written, source, length, &settings, properties,
                                 &propertiesSize, 0 /* no end marker */, _null, &gLzmaAllocator,
                                 &gLzmaAllocator);
  capacity = code == SZ_OK ? static_cast<_dword>(written) : 0;
  return code;
}

_long DecompressZip(_byte* destination, _dword& size, const _byte* source, _dword length) {
  const _dword expected = size;
  uLongf produced = size;
  int code = ::uncompress(destination, &produced, source, length);
  // uncompress also accepts a stream that yields less than the room: with 100 bytes declared and
  // 80 produced it returns Z_OK, which is turned into an error here.
  if (code == Z_OK && produced != expected) {
    code = Z_DATA_ERROR;  // the stream ended before the declared size
  }
  size = code == Z_OK ? static_cast<_dword>(produced) : 0;
  return code;
}

_long Decompress7z(_byte* destination, _dword& size, const _byte* source, _dword length,
                   const _byte* properties) {
  const _dword expected = size;
  SizeT produced = size;
  SizeT consumed = length;
  ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
  SRes code = ::LzmaDecode(destination, &produced, source, &consumed, properties,
                           kLzmaPropertiesSize, LZMA_FINISH_END, &status, &gLzmaAllocator);
  if (code == SZ_OK && produced != expected) {
    // Decoding can end without an error yet short of the declared size. Input that ran out is told
    // apart from data that ended by themselves, such as at an early end marker.
    code = status == LZMA_STATUS_NEEDS_MORE_INPUT ? SZ_ERROR_INPUT_EOF : SZ_ERROR_DATA;
  }
  size = code == SZ_OK ? static_cast<_dword>(produced) : 0;
  return code;
}

}  // namespace

// The properties are written only for 7z; Zip leaves the caller's array as it was.
_long CompressBlock(CompressionMethod method, _byte* destination, _dword& capacity,
                    const _byte* source, _dword length, _byte (&properties)[kLzmaPropertiesSize]) {
  if (source == _null) {
    source = kNoBytes;
  }
  return method == kCompress7z ? Compress7z(destination, capacity, source, length, properties)
                               : CompressZip(destination, capacity, source, length);
}

_long DecompressBlock(CompressionMethod method, _byte* destination, _dword& size,
                      const _byte* source, _dword length, const _byte* properties) {
  if (source == _null) {
    source = kNoBytes;
  }
  return method == kCompress7z ? Decompress7z(destination, size, source, length, properties)
                               : DecompressZip(destination, size, source, length);
}

_long CompressionDataError(CompressionMethod method) {
  return method == kCompress7z ? SZ_ERROR_DATA : Z_DATA_ERROR;
}

_long CompressionMemoryError(CompressionMethod method) {
  return method == kCompress7z ? SZ_ERROR_MEM : Z_MEM_ERROR;
}

_long CompressionTruncatedError(CompressionMethod method) {
  // Zip gets no separate code for this, so truncated and inconsistent data look alike there.
  return method == kCompress7z ? SZ_ERROR_INPUT_EOF : Z_DATA_ERROR;
}

void ReportCompressError(CompressionMethod method, _long code) {
  // The cast matches %d, whatever the width of _long.
  PrintTraceAndError(method == kCompress7z ? u"[OV] Compress(7z) Error Code : %d"
                                           : u"[OV] Compress(Zip) Error Code : %d",
                     static_cast<int>(code));
}

void ReportDecompressError(CompressionMethod method, _long code) {
  PrintTraceAndError(method == kCompress7z ? u"[OV] Decompress(7z) Error Code : %d"
                                           : u"[OV] Decompress(Zip) Error Code : %d",
                     static_cast<int>(code));
}

}  // namespace Orvex
