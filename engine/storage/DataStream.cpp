#include "engine/storage/DataStream.h"

#include <atomic>

#include "engine/storage/Compression.h"
#include "engine/storage/CompressionFormat.h"

namespace Orvex {

namespace {

std::atomic<_long> sLiveStreams{0};

}  // namespace

DataStream::DataStream(ResourceLock* lock, StringPtr name, _dword length, const Digest& checksum)
    : mLock(lock), mName(name), mLength(length), mChecksum(checksum) {
  mName.ToLower();
  ++sLiveStreams;
}

DataStream::~DataStream() { --sLiveStreams; }

_long DataStream::LiveCount() { return sLiveStreams.load(); }

_bool DataStream::IsCompressed() {
  _byte header[kCompressedHeaderSize];
  return mLength >= kCompressedHeaderSize && Read(header, kCompressedHeaderSize, 0) &&
         IsCompressedData(header, kCompressedHeaderSize);
}

_bool DataStream::ReadAll(ByteBuffer& buffer, _bool decompress) {
  LockScope hold(mLock);
  if (!buffer.Create(mLength)) return _false;
  if (mLength != 0 && !Read(buffer.Data(), mLength, 0)) {
    buffer.Release();
    return _false;
  }
  return !decompress || DecompressBuffer(buffer);
}

_bool DataStream::WriteAll(ByteBuffer& buffer, _bool compress) {
  LockScope hold(mLock);
  if (compress && !CompressBuffer(buffer, kCompressZip)) return _false;
  return buffer.Size() == 0 || Write(buffer.Data(), buffer.Size(), 0);
}

}  // namespace Orvex
