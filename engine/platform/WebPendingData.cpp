#include "engine/platform/WebPendingData.h"

#include <cstring>

#include "engine/common/Memory.h"

namespace Orvex {

_bool WebPendingData::Reserve(_dword n) {
  if (n <= mCapacity) return _true;
  if (n > kMaxBytes) return _false;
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
    // Only a block of the right size is handed over; a larger one would
    // keep its slack for as long as the target lives.
    if (mCapacity != mSize) {
      _byte* block = static_cast<_byte*>(HeapAllocate(mSize));
      if (block == _null) return _false;
      std::memcpy(block, mData, mSize);
      HeapFree(mData);
      mData = block;
      mCapacity = mSize;
    }
    target.Adopt(mData, mSize);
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
