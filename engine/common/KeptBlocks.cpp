/*
 * Hands out heap blocks and keeps large returned ones in two parallel arrays, pointer and size,
 * under one lock. Take and Give both pass the byte count through Rounded, so they agree on a
 * block's size. Create and Release put this behind a ByteBuffer by way of Adopt and Detach.
 */
#include "engine/common/KeptBlocks.h"

#include "engine/common/Memory.h"

namespace Orvex {

KeptBlocks::KeptBlocks(_dword maxBlocks, _dword maxBytes)
    : mMaxBlocks(maxBlocks), mMaxBytes(maxBytes), mBlocks(new void*[maxBlocks]), mSizes(new _dword[maxBlocks]) {}

// Takes no lock, so no other thread may still be using the keeper.
KeptBlocks::~KeptBlocks() {
  for (_dword i = 0; i < mCount; ++i) HeapFree(mBlocks[i]);
  delete[] mBlocks;
  delete[] mSizes;
}

_dword KeptBlocks::Rounded(_dword bytes) {
  // 70,000 bytes become 131,072; counts below the grain, or so large that rounding could wrap,
  // stay as they are.
  if (bytes < kGrain || bytes > 0xFFFFFFFFu - kGrain) return bytes;
  return (bytes + kGrain - 1) / kGrain * kGrain;
}

void* KeptBlocks::Take(_dword bytes) {
  const _dword size = Rounded(bytes);
  if (size >= kGrain) {
    std::lock_guard<std::mutex> hold(mLock);
    for (_dword i = mCount; i-- > 0;) {
      if (mSizes[i] != size) continue;
      void* block = mBlocks[i];
      // The last entry fills the gap, which keeps the arrays dense.
      --mCount;
      mBlocks[i] = mBlocks[mCount];
      mSizes[i] = mSizes[mCount];
      mBytes -= size;
      return block;
    }
  }
  return HeapAllocate(size);
}

void KeptBlocks::Give(void* block, _dword bytes) {
  if (block == _null) return;
  const _dword size = Rounded(bytes);
  if (size >= kGrain) {
    std::lock_guard<std::mutex> hold(mLock);
    // mBytes never exceeds mMaxBytes, so this subtraction cannot wrap, whereas a sum could.
    if (mCount < mMaxBlocks && size <= mMaxBytes - mBytes) {
      mBlocks[mCount] = block;
      mSizes[mCount] = size;
      ++mCount;
      mBytes += size;
      return;
    }
  }
  HeapFree(block);
}

_bool KeptBlocks::Create(KeptBlocks* keeper, ByteBuffer& buffer, _dword bytes) {
  if (keeper == _null || bytes == 0) return buffer.Create(bytes);
  buffer.Release();
  void* block = keeper->Take(bytes);
  if (block == _null) return _false;
  buffer.Adopt(block, bytes);
  return _true;
}

void KeptBlocks::Release(KeptBlocks* keeper, ByteBuffer& buffer) {
  if (keeper == _null) {
    buffer.Release();
    return;
  }
  _dword bytes = 0;
  // Borrowed data detach as null, which Give ignores.
  void* block = buffer.Detach(&bytes);
  keeper->Give(block, bytes);
}

_dword KeptBlocks::Count() {
  std::lock_guard<std::mutex> hold(mLock);
  return mCount;
}

_dword KeptBlocks::Bytes() {
  std::lock_guard<std::mutex> hold(mLock);
  return mBytes;
}

}  // namespace Orvex
