#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// A block of bytes in memory with a cursor: the image of a loaded file or
// resource, or the growing output of a writer. Layout: own flag (the buffer
// frees its data), size, data, cursor. Belongs to one thread at a time.
class ByteBuffer {
 public:
  ByteBuffer() : mOwn(1), mSize(0), mData(_null), mCursor(_null) {}
  ~ByteBuffer() { Release(); }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Frees owned data: own 1, size 0, no data, no cursor.
  void Release();
  // Release, then n > 0 bytes of new owned storage, cursor at the start.
  // False when the memory cannot be had (the buffer is then empty).
  _bool Create(_dword n);
  // Release, then the caller's n bytes: duplicated (owned) with copy, else
  // kept by pointer (not owned). Cursor at the start.
  _bool Attach(const void* data, _dword n, _bool copy);
  // Release, then takes over a block from HeapAllocate holding n bytes.
  void Adopt(void* block, _dword n);
  // Gives owned data up without freeing it: the block (null when the data
  // are not owned or there are none) and its size; the buffer is then empty.
  void* Detach(_dword* n);
  // New size n keeping min(n, size) bytes; the cursor keeps its offset but
  // not beyond the new end. False (and unchanged) without memory.
  _bool Resize(_dword n);
  // Adds n bytes at the end; the cursor keeps its offset. False (and
  // unchanged) without memory.
  _bool Append(const void* data, _dword n);
  // False for an offset beyond the end.
  _bool SetCursor(_dword offset);
  _dword CursorOffset() const { return mCursor == _null ? 0 : static_cast<_dword>(mCursor - mData); }
  _dword FreeSpace() const { return mSize - CursorOffset(); }

  // Writers at the cursor, advancing it; the buffer doubles (1,024 bytes
  // when empty) until the bytes fit.
  _bool Write(const void* data, _dword n);
  _bool WriteInt32(_long value) { return Write(&value, sizeof(value)); }
  _bool WriteText(const _char* text, _dword units) { return Write(text, units * sizeof(_char)); }

  _bool IsOwner() const { return mOwn != 0; }
  _dword Size() const { return mSize; }
  _byte* Data() { return mData; }
  const _byte* Data() const { return mData; }
  _byte* Cursor() { return mCursor; }

 private:
  _dword mOwn;
  _dword mSize;
  _byte* mData;
  _byte* mCursor;
};

}  // namespace Orvex
