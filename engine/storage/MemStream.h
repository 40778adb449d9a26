#pragma once

#include "engine/storage/DataStream.h"

namespace Orvex {

// A resource held in memory, in a shared block (engine/common/Memory.h)
// that the stream may share with the archive item it was opened on.
class MemStream : public DataStream {
 public:
  // Shares `block` (a shared block of at least `length` bytes, or null for
  // no data yet): the stream takes a reference of its own.
  MemStream(ResourceLock* lock, StringPtr name, void* block, _dword length, const Digest& checksum);
  ~MemStream() override;

  _byte* GetBuffer() override { return static_cast<_byte*>(mData); }
  _bool Read(void* buffer, _dword length, _dword offset) override;
  // Without data yet, the first write sizes the stream to `length`.
  _bool Write(const void* data, _dword length, _dword offset) override;
  // Replaces the data by a copy of the buffer (compressed first when asked).
  _bool WriteAll(ByteBuffer& buffer, _bool compress) override;

 private:
  void* mData;
};

}  // namespace Orvex
