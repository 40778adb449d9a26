#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"

namespace Orvex {

// One resource's bytes, wherever they live (memory, a file of their own, a
// range of a pack file). Streams are reference-counted (DataStream): a
// stream handed out by an archive or the resource manager belongs to the
// caller, who releases it through the manager (or ReferencedObject::Release).
class IDataStream {
 public:
  virtual void SetName(StringPtr name) = 0;
  virtual const String& GetName() const = 0;
  // The bytes in memory (a memory stream), else null.
  virtual _byte* GetBuffer() = 0;
  virtual _dword GetLength() const = 0;
  // The MD5 value the archive recorded; zero when it records none.
  virtual Digest GetChecksum() const = 0;
  // Copies bytes [offset, offset + length); false and nothing copied when
  // the range is not there.
  virtual _bool Read(void* buffer, _dword length, _dword offset) = 0;
  virtual _bool Write(const void* data, _dword length, _dword offset) = 0;
  // The first bytes carry the engine's compressed-data header.
  virtual _bool IsCompressed() = 0;
  // The whole resource into buffer, then decompressed in place when asked
  // (data without the header stay as they are).
  virtual _bool ReadAll(ByteBuffer& buffer, _bool decompress) = 0;
  // Compresses the buffer in place first when asked (Zip), then writes its
  // bytes at offset 0.
  virtual _bool WriteAll(ByteBuffer& buffer, _bool compress) = 0;
  virtual ~IDataStream() = default;
};

}  // namespace Orvex
