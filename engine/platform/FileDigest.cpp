#include "engine/platform/FileDigest.h"

#include "engine/common/Memory.h"

namespace Orvex {

namespace {

struct ChunkBuffer {
  ChunkBuffer() : mData(static_cast<_byte*>(HeapAllocate(kFileDigestChunk))) {}
  ~ChunkBuffer() { HeapFree(mData); }
  ChunkBuffer(const ChunkBuffer&) = delete;
  ChunkBuffer& operator=(const ChunkBuffer&) = delete;
  _byte* mData;
};

// Fills the chunk completely unless the file ends, so that only the last
// piece of the stream can be shorter than a whole number of blocks.
_bool FillChunk(DigestChunkReader read, void* context, _byte* buffer, _dword& filled) {
  filled = 0;
  while (filled < kFileDigestChunk) {
    _dword got = 0;
    if (!read(context, buffer + filled, kFileDigestChunk - filled, got)) {
      return _false;
    }
    if (got == 0) {
      break;
    }
    filled += got;
  }
  return _true;
}

}  // namespace

Digest DigestChunks(_dword total, DigestChunkReader read, void* context) {
  ChunkBuffer chunk;
  if (chunk.mData == _null) {
    return kZeroDigest;
  }
  Digest state = kMd5InitialState;
  _bool gotData = _false;
  for (;;) {
    _dword filled = 0;
    if (!FillChunk(read, context, chunk.mData, filled)) {
      return kZeroDigest;
    }
    if (filled == 0) {
      break;
    }
    state = Md5Stream(state, chunk.mData, filled, total);
    gotData = _true;
    if (filled < kFileDigestChunk) {
      break;
    }
  }
  // A file that gave no data yields the streaming digest of no data.
  return gotData ? state : Md5Stream(_null, 0);
}

}  // namespace Orvex
