/*
 * Manages one heap block, or a borrowed pointer, with a size and a cursor into it. Create, Attach
 * and Adopt first drop the old contents through Release, which leaves the empty buffer marked as
 * owner. Append and Write grow through Resize, which moves the contents to a new block, so earlier
 * pointers into the data go stale.
 */
#include "engine/common/ByteBuffer.h"

#include <cstring>

#include "engine/common/Memory.h"

namespace Orvex {

void ByteBuffer::Release() {
  if (mOwn != 0 && mData != _null) HeapFree(mData);
  mOwn = 1;
  mSize = 0;
  mData = _null;
  mCursor = _null;
}

_bool ByteBuffer::Create(_dword n) {
  Release();
  if (n == 0) return _true;
  mData = static_cast<_byte*>(HeapAllocate(n));
  if (mData == _null) return _false;
  mSize = n;
  mCursor = mData;
  return _true;
}

_bool ByteBuffer::Attach(const void* data, _dword n, _bool copy) {
  Release();
  if (data == _null || n == 0) return _true;
  if (copy) {
    if (!Create(n)) return _false;
    std::memcpy(mData, data, n);
    return _true;
  }
  mOwn = 0;
  mSize = n;
  mData = static_cast<_byte*>(const_cast<void*>(data));
  mCursor = mData;
  return _true;
}

void ByteBuffer::Adopt(void* block, _dword n) {
  Release();
  if (block == _null) return;
  if (n == 0) {
    HeapFree(block);
    return;
  }
  mData = static_cast<_byte*>(block);
  mSize = n;
  mCursor = mData;
}

void* ByteBuffer::Detach(_dword* n) {
  void* block = mOwn != 0 ? mData : _null;
  *n = block != _null ? mSize : 0;
  // Cleared first so that Release does not free the block being handed out.
  if (block != _null) mData = _null;
  Release();
  return block;
}

_bool ByteBuffer::Resize(_dword n) {
  if (n == mSize) return _true;
  _dword offset = CursorOffset();
  _byte* block = _null;
  if (n > 0) {
    block = static_cast<_byte*>(HeapAllocate(n));
    if (block == _null) return _false;
    if (mData != _null) std::memcpy(block, mData, n < mSize ? n : mSize);
  }
  // The old block goes only after its bytes are copied; borrowed data stay with their holder, and
  // the buffer owns its storage from here on.
  if (mOwn != 0 && mData != _null) HeapFree(mData);
  mOwn = 1;
  mSize = n;
  mData = block;
  mCursor = block == _null ? _null : block + (offset < n ? offset : n);
  return _true;
}

_bool ByteBuffer::Append(const void* data, _dword n) {
  if (n == 0) return _true;
  if (n > 0xFFFFFFFFu - mSize) return _false;
  _dword old = mSize;
  _dword offset = CursorOffset();
  if (!Resize(old + n)) return _false;
  std::memcpy(mData + old, data, n);
  mCursor = mData + offset;
  return _true;
}

_bool ByteBuffer::SetCursor(_dword offset) {
  if (offset > mSize) return _false;
  mCursor = mData == _null ? _null : mData + offset;
  return _true;
}

_bool ByteBuffer::Write(const void* data, _dword n) {
  if (n == 0) return _true;
  while (FreeSpace() < n) {
    // Writing 5,000 bytes into an empty buffer grows it to 8,192 in four steps; Size then gives
    // 8,192, CursorOffset 5,000. A doubling that wraps past 32 bits is not larger and ends the
    // loop.
    _dword grown = mSize == 0 ? 1024 : mSize * 2;
    if (grown <= mSize || !Resize(grown)) return _false;
  }
  std::memcpy(mCursor, data, n);
  mCursor += n;
  return _true;
}

}  // namespace Orvex
