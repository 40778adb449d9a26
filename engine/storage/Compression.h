#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/Types.h"
#include "engine/storage/CompressionFormat.h"

namespace Orvex {

// What a whole-buffer operation made: nothing (the data stay as they are:
// already compressed for CompressBuffer, plain for DecompressBuffer) or the
// new contents in a block of the engine heap that the caller may take over.
class CompressionOutput {
 public:
  CompressionOutput() = default;
  ~CompressionOutput();
  CompressionOutput(const CompressionOutput&) = delete;
  CompressionOutput& operator=(const CompressionOutput&) = delete;

  _bool Replaced() const { return mReplaced; }
  const _byte* Data() const { return mData; }
  _dword Size() const { return mSize; }
  // Hands the block (free it with HeapFree; null for empty contents) to the caller.
  _byte* Take();

  void Set(_byte* data, _dword size);
  void Clear();

 private:
  _byte* mData = _null;
  _dword mSize = 0;
  _bool mReplaced = _false;
};

// Makes the compressed form of `size` bytes: header then zlib stream (Zip,
// default level) or raw LZMA (7z: level 9, 16 MiB dictionary, lc 3, lp 0,
// pb 2, 32 fast bytes, no end marker). Data that already carry the header
// stay as they are. On a library error logs "[OV] Compress(Zip|7z) Error
// Code : %d" and returns false; the input is never touched.
_bool CompressBuffer(const void* data, _dword size, CompressionMethod method, CompressionOutput& out);

// Makes the plain data of a compressed form; data without the header stay
// as they are, a declared size of 0 gives empty contents. The declared size
// comes from outside, so it is checked against what the input can possibly
// expand to before anything is allocated, and the data must fill it exactly.
// On any failure logs "[OV] Decompress(Zip|7z) Error Code : %d" and returns
// false; the input is never touched.
_bool DecompressBuffer(const void* data, _dword size, CompressionOutput& out);

// The same on a byte buffer, which takes the new contents (and owns them
// then, even when it held its old data by pointer only). Data that stay as
// they are, and a failure, leave the buffer as it was.
_bool CompressBuffer(ByteBuffer& buffer, CompressionMethod method);
_bool DecompressBuffer(ByteBuffer& buffer);

// The most bytes `length` compressed bytes can expand to with `method`.
_qword MaxDecompressedSize(CompressionMethod method, _dword length);

}  // namespace Orvex
