/*
 * Gathers a body in one growing heap block, then gives it to a ByteBuffer by handover or by copy.
 * Size never exceeds capacity, and the pointer is null exactly when the capacity is zero.
 */
#include "engine/platform/WebPendingData.h"

#include <cstring>

#include "engine/common/Memory.h"

namespace Orvex {

void WebPendingData::Recycle(void* block, _dword capacity) {
  if (block == _null) return;
  if (mData != _null || capacity == 0) {
    HeapFree(block);
    return;
  }
  mData = static_cast<_byte*>(block);
  mSize = 0;
  mCapacity = capacity;
}

_bool WebPendingData::Reserve(_dword n) {
  if (n <= mCapacity) return _true;
  if (n > kMaxBytes) return _false;
  // The old block is freed only after the copy, so a failed allocation loses nothing.
  _byte* block = static_cast<_byte*>(HeapAllocate(n));
  if (block == _null) return _false;
  if (mSize != 0) std::memcpy(block, mData, mSize);
  if (mData != _null) HeapFree(mData);
  mData = block;
  mCapacity = n;
  return _true;
}

_bool WebPendingData::Add(const void* data, _dword n) {
  if (n == 0) return _true;
  if (n > kMaxBytes - mSize) return _false;
  _dword need = mSize + n;
  if (need > mCapacity) {
    _dword grown = mCapacity < 64 * 1024 ? 64 * 1024 : mCapacity;
    // Testing against half the limit first keeps the doubling within range. A first Add of 10
    // bytes reserves 128 KiB.
    grown = grown > kMaxBytes / 2 ? kMaxBytes : grown * 2;
    if (!Reserve(need > grown ? need : grown)) return _false;
  }
  std::memcpy(mData + mSize, data, n);
  mSize = need;
  return _true;
}

void WebPendingData::Clear() {
  if (mData != _null) HeapFree(mData);
  mData = _null;
  mSize = 0;
  mCapacity = 0;
}

_bool WebPendingData::MoveTo(ByteBuffer& target) {
  if (mSize == 0) {
    Clear();
    return _true;
  }
  if (target.Size() == 0) {
    // A block with much slack is not handed over: the target would keep
    // the slack for as long as it lives.
    if (mCapacity - mSize > mSize / 8) {
      // With 800 bytes in a 1000-byte block the slack of 200 exceeds 100, so the data is copied;
      // 900 bytes would be handed over as they are.
      _byte* block = static_cast<_byte*>(HeapAllocate(mSize));
      if (block == _null) return _false;
      std::memcpy(block, mData, mSize);
      HeapFree(mData);
      mData = block;
      mCapacity = mSize;
    }
    target.Adopt(mData, mSize);
    // The target owns the block now; calling Clear here would free it.
    mData = _null;
    mSize = 0;
    mCapacity = 0;
    return _true;
  }
  if (!target.Append(mData, mSize)) return _false;
  Clear();
  return _true;
}

}  // namespace Orvex
