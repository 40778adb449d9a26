// libFuzzer target over the decompression of outside data: the buffer form
// and the stream form must never crash, never read or write out of bounds,
// and agree with each other whenever both succeed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/common/Print.h"
#include "engine/storage/Compression.h"
#include "engine/storage/DecompressStream.h"

using namespace Orvex;

namespace {

struct Source {
  const std::uint8_t* mData;
  size_t mSize;
  size_t mAt;
  _dword mPiece;
};

struct Sink {
  std::vector<_byte> mOutput;
};

_bool ReadPiece(void* data, void* destination, _dword& length) {
  Source& s = *static_cast<Source*>(data);
  size_t n = s.mSize - s.mAt;
  if (n > length) n = length;
  if (n > s.mPiece) n = s.mPiece;
  if (n != 0) std::memcpy(destination, s.mData + s.mAt, n);
  s.mAt += n;
  length = static_cast<_dword>(n);
  return _true;
}

_bool WritePiece(void* data, const void* bytes, _dword& length) {
  Sink& s = *static_cast<Sink*>(data);
  if (s.mOutput.size() + length > (64u << 20)) {
    return _false;  // keep the run's memory bounded
  }
  s.mOutput.insert(s.mOutput.end(), static_cast<const _byte*>(bytes), static_cast<const _byte*>(bytes) + length);
  return _true;
}

// Failures log a line each; formatted as usual, then dropped.
_bool DiscardLine(const _char*, void*, _bool) { return _true; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogSinks(DiscardLine, _null);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > 0x100000) {
    return 0;
  }
  const _dword length = static_cast<_dword>(size);

  CompressionOutput buffer;
  const _bool bufferOk = DecompressBuffer(data, length, buffer);

  // The last byte picks the reader's piece size, so window edges move.
  Source source = {data, size, 0, size == 0 ? 1u : 1u + data[size - 1] * 97u};
  Sink sink;
  const _bool streamOk = DecompressStream(ReadPiece, &source, WritePiece, &sink);

  if (!IsCompressedData(data, length)) {
    // Plain data: the buffer stays as it is, the stream copies it.
    if (!bufferOk || buffer.Replaced() || !streamOk || sink.mOutput.size() != size ||
        (size != 0 && std::memcmp(sink.mOutput.data(), data, size) != 0)) {
      std::abort();
    }
    return 0;
  }
  if (bufferOk) {
    if (!buffer.Replaced()) std::abort();
    const _dword declared = data[16] | data[17] << 8 | data[18] << 16 | static_cast<_dword>(data[19]) << 24;
    if (buffer.Size() != declared) std::abort();
  }
  if (bufferOk && streamOk) {
    if (sink.mOutput.size() != buffer.Size() ||
        (buffer.Size() != 0 && std::memcmp(sink.mOutput.data(), buffer.Data(), buffer.Size()) != 0)) {
      std::abort();
    }
  }
  return 0;
}
