#pragma once

#include <mutex>

#include "engine/common/ByteBuffer.h"
#include "engine/common/Types.h"

namespace Orvex {

// Large HeapAllocate blocks kept for reuse. A block freed to the heap that
// large goes back to the system, and the next one comes as fresh pages,
// one page fault per page on first touch: for buffers that come and go by
// the thousand (a download's collected resources) that costs more than
// filling them. Sizes are rounded up to kGrain so that blocks of nearby
// sizes match; a block comes back with the size it was taken for. Safe on
// any thread.
class KeptBlocks {
 public:
  // Blocks of at least kGrain are kept; their sizes are rounded up to it.
  static constexpr _dword kGrain = 64u << 10;

  KeptBlocks(_dword maxBlocks, _dword maxBytes);
  // Frees what is kept.
  ~KeptBlocks();
  KeptBlocks(const KeptBlocks&) = delete;
  KeptBlocks& operator=(const KeptBlocks&) = delete;

  // A block for `bytes` (HeapFree frees it too): a kept one of the same
  // rounded size, else a fresh one; null without memory.
  void* Take(_dword bytes);
  // Takes back a block from Take for `bytes` (null: nothing); freed when
  // it is small or there is no room.
  void Give(void* block, _dword bytes);

  // A buffer's storage through a keeper; without one (null) these are the
  // buffer's own Create and Release.
  static _bool Create(KeptBlocks* keeper, ByteBuffer& buffer, _dword bytes);
  static void Release(KeptBlocks* keeper, ByteBuffer& buffer);

  _dword Count();
  _dword Bytes();

 private:
  static _dword Rounded(_dword bytes);

  const _dword mMaxBlocks;
  const _dword mMaxBytes;
  std::mutex mLock;  // guards everything below
  void** mBlocks;
  _dword* mSizes;
  _dword mCount = 0;
  _dword mBytes = 0;
};

}  // namespace Orvex
