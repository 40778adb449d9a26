#pragma once

#include "engine/common/Array.h"
#include "engine/common/ByteBuffer.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"

namespace Orvex {

// The digests of a package's chunks, published beside it as
// "PACKAGE.chunks": the downloader checks each chunk as it completes and
// fetches a bad one again alone, rather than the resources it holds.
//
// File (little-endian): the bytes "OCKL", version (1), chunk size (65536),
// package length, chunk count (the length in chunks, rounded up), then per
// chunk its engine digest (Md5Stream of its bytes; the last chunk may be
// short) as four words A, B, C, D.
class ChunkList {
 public:
  static constexpr _dword kVersion = 1;
  static constexpr _dword kHeaderSize = 20;
  // Packages are counted in signed 32-bit offsets.
  static constexpr _dword kMaxPackage = 0x7FFFFFFFu;

  // Building: the package's bytes in order, in pieces of any size.
  void Append(const void* data, _dword length);
  // Ends the last, short chunk.
  void Finish();

  // Reads a list; false (and empty) for anything but a whole list of this
  // version, logged.
  _bool Load(const _byte* data, _dword size);
  // The file form.
  _bool Encode(ByteBuffer& out) const;

  void CopyFrom(const ChunkList& other) {
    mDigests = other.mDigests;
    mLength = other.mLength;
  }

  _dword Count() const { return mDigests.Count(); }
  _dword PackageLength() const { return mLength; }
  const Digest& At(_dword k) const { return mDigests[k]; }

 private:
  Array<Digest> mDigests;
  _dword mLength = 0;
  // Bytes of the chunk being built.
  ByteBuffer mPending;
  _dword mPendingSize = 0;
};

}  // namespace Orvex
