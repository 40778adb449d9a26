#pragma once

#include "engine/storage/IDataStream.h"
#include "engine/storage/ReferencedObject.h"
#include "engine/storage/ResourceLock.h"

namespace Orvex {

// What every stream shares: the reference count, the lock of the archive
// (or manager) that made it, the resource name (lower-cased at
// construction), the length and the recorded checksum. Every read and
// write holds the lock.
class DataStream : public IDataStream, public ReferencedObject {
 public:
  DataStream(ResourceLock* lock, StringPtr name, _dword length, const Digest& checksum);
  ~DataStream() override;

  void SetName(StringPtr name) override { mName = name.Str(); }
  const String& GetName() const override { return mName; }
  _byte* GetBuffer() override { return _null; }
  _dword GetLength() const override { return mLength; }
  Digest GetChecksum() const override { return mChecksum; }
  _bool IsCompressed() override;
  _bool ReadAll(ByteBuffer& buffer, _bool decompress) override;
  _bool WriteAll(ByteBuffer& buffer, _bool compress) override;

  // Streams alive in the process; the resource manager reports what is
  // left of them when it is destroyed.
  static _long LiveCount();

 protected:
  // True when [offset, offset + length) lies within the resource.
  _bool InRange(_dword length, _dword offset) const { return _qword(offset) + length <= mLength; }

  ResourceLock* mLock;
  String mName;
  _dword mLength;
  Digest mChecksum;
};

// The stream part of an IDataStream handed out by the engine (every stream
// is a DataStream), for reference counting.
inline DataStream* AsDataStream(IDataStream* stream) { return static_cast<DataStream*>(stream); }

// Drops the caller's reference to a stream; true when it was destroyed.
inline _bool ReleaseStream(IDataStream*& stream) {
  DataStream* owned = AsDataStream(stream);
  stream = _null;
  return ReferencedObject::Release(owned);
}

}  // namespace Orvex
