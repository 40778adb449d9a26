#pragma once

#include "engine/common/Array.h"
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
  DataStream(ResourceLock* lock, StringPtr name, _dword length, const Digest& checksum)
      : DataStream(lock, String(name), length, checksum) {}
  // Takes the name's text over (no copy).
  DataStream(ResourceLock* lock, String&& name, _dword length, const Digest& checksum);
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
  // Every stream gets a serial number in order of construction. The live
  // streams made at or after `serial`, oldest first.
  static _qword NextSerial();
  static void ListLive(_qword serial, Array<DataStream*>& streams);
  // A stream that outlives its manager stops using the manager's lock.
  void DetachLock() { mLock = _null; }

 protected:
  // True when [offset, offset + length) lies within the resource.
  _bool InRange(_dword length, _dword offset) const { return _qword(offset) + length <= mLength; }

  ResourceLock* mLock;
  String mName;
  _dword mLength;
  Digest mChecksum;

 private:
  _qword mSerial;
  DataStream* mOlder = _null;  // the registry of live streams
  DataStream* mNewer = _null;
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
