/*
 * Keeps the live streams of the process in a doubly linked list ordered by serial, and builds
 * whole-resource reads and writes on the Read and Write of the derived stream. The constructor
 * links a stream in and the destructor unlinks it, both under the registry's own lock; ReadAll and
 * WriteAll hold the stream's mLock instead.
 */
#include "engine/storage/DataStream.h"

#include <mutex>

#include "engine/storage/Compression.h"
#include "engine/storage/CompressionFormat.h"

namespace Orvex {

namespace {

// The live streams, oldest first, under their own lock: streams are made
// and released on any thread, under whichever manager made them.
struct Registry {
  std::mutex mLock;
  DataStream* mOldest = _null;
  DataStream* mNewest = _null;
  _long mCount = 0;
  _qword mNextSerial = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

DataStream::DataStream(ResourceLock* lock, String&& name, _dword length, const Digest& checksum)
    : mLock(lock), mName(static_cast<String&&>(name)), mLength(length), mChecksum(checksum) {
  mName.ToLower();
  Registry& registry = TheRegistry();
  // The serial is taken and the stream linked under one hold, which keeps the list in serial
  // order.
  std::lock_guard<std::mutex> hold(registry.mLock);
  mSerial = registry.mNextSerial++;
  mOlder = registry.mNewest;
  (mOlder != _null ? mOlder->mNewer : registry.mOldest) = this;
  registry.mNewest = this;
  ++registry.mCount;
}

// Each neighbour is joined to the other; where one is missing, the registry's oldest or newest end
// moves instead.
DataStream::~DataStream() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> hold(registry.mLock);
  (mOlder != _null ? mOlder->mNewer : registry.mOldest) = mNewer;
  (mNewer != _null ? mNewer->mOlder : registry.mNewest) = mOlder;
  --registry.mCount;
}

_long DataStream::LiveCount() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> hold(registry.mLock);
  return registry.mCount;
}

_qword DataStream::NextSerial() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> hold(registry.mLock);
  return registry.mNextSerial;
}

// The list holds plain pointers without references, and the lock ends with the call, so the caller
// must keep the streams alive while using them.
void DataStream::ListLive(_qword serial, Array<DataStream*>& streams) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> hold(registry.mLock);
  streams.Clear();
  for (DataStream* stream = registry.mOldest; stream != _null; stream = stream->mNewer) {
    if (stream->mSerial >= serial) streams.Add(stream);
  }
}

// A stream shorter than the header, or one whose read fails, counts as not compressed.
_bool DataStream::IsCompressed() {
  _byte header[kCompressedHeaderSize];
  return mLength >= kCompressedHeaderSize && Read(header, kCompressedHeaderSize, 0) &&
         IsCompressedData(header, kCompressedHeaderSize);
}

// A failed read releases the buffer, while failed decompression leaves the stored bytes in it.
_bool DataStream::ReadAll(ByteBuffer& buffer, _bool decompress) {
  LockScope hold(mLock);
  if (!buffer.Create(mLength)) return _false;
  if (mLength != 0 && !Read(buffer.Data(), mLength, 0)) {
    buffer.Release();
    return _false;
  }
  return !decompress || DecompressBuffer(buffer);
}

// Compression replaces the caller's buffer, so the size written is the compressed one. An empty
// buffer at the write step succeeds without calling Write.
_bool DataStream::WriteAll(ByteBuffer& buffer, _bool compress) {
  LockScope hold(mLock);
  if (compress && !CompressBuffer(buffer, kCompressZip)) return _false;
  return buffer.Size() == 0 || Write(buffer.Data(), buffer.Size(), 0);
}

}  // namespace Orvex
