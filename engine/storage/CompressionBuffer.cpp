// The byte-buffer forms of the whole-buffer operations.

#include "engine/storage/Compression.h"

namespace Orvex {

namespace {

void TakeOver(ByteBuffer& buffer, CompressionOutput& out) {
  if (!out.Replaced()) return;
  // Take resets the size to 0, so it is read beforehand. Afterwards out owns nothing and its
  // destructor has no block to free.
  const _dword size = out.Size();
  buffer.Adopt(out.Take(), size);
}

}  // namespace

_bool CompressBuffer(ByteBuffer& buffer, CompressionMethod method) {
  CompressionOutput out;
  if (!CompressBuffer(buffer.Data(), buffer.Size(), method, out)) return _false;
  TakeOver(buffer, out);
  return _true;
}

_bool DecompressBuffer(ByteBuffer& buffer) {
  CompressionOutput out;
  // A failure returns before TakeOver, which leaves the buffer untouched.
  if (!DecompressBuffer(buffer.Data(), buffer.Size(), out)) return _false;
  TakeOver(buffer, out);
  return _true;
}

}  // namespace Orvex
