#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/Types.h"

namespace Orvex {

// The body of a download attempt while it arrives, kept apart from the
// target buffer until the attempt has ended. One growing block: reserved
// at the announced length when there is one, doubled otherwise.
class WebPendingData {
 public:
  // Bodies are counted in signed 32-bit offsets.
  static constexpr _dword kMaxBytes = 0x7FFFFFFFu;

  WebPendingData() : mData(_null), mSize(0), mCapacity(0) {}
  ~WebPendingData() { Clear(); }
  WebPendingData(const WebPendingData&) = delete;
  WebPendingData& operator=(const WebPendingData&) = delete;

  // Keeps a block from HeapAllocate of `capacity` bytes as storage for the
  // next body (a target buffer's old storage: its pages are already in
  // use, which spares a large download the cost of fresh memory). Freed
  // when storage is already there.
  void Recycle(void* block, _dword capacity);
  // Makes room for n bytes in all; false without memory.
  _bool Reserve(_dword n);
  // False (nothing added) without memory or beyond kMaxBytes.
  _bool Add(const void* data, _dword n);
  void Clear();
  // Appends everything to target (handing the block over when the target
  // is empty and the block has little slack) and clears; false (data
  // kept) without memory.
  _bool MoveTo(ByteBuffer& target);

  _dword Size() const { return mSize; }
  const _byte* Data() const { return mData; }

 private:
  _byte* mData;
  _dword mSize;
  _dword mCapacity;
};

}  // namespace Orvex
