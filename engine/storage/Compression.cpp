#include "engine/storage/Compression.h"

#include "engine/common/Memory.h"
#include "engine/storage/CompressionBlock.h"

namespace Orvex {

namespace {

constexpr _qword kHeapLimit = 0x7FFFFFFE;

// Deflate codes at best 258 bytes with 2 bits (a one-bit length code and a
// one-bit distance code): 1032 to 1. LZMA codes at best a 273-byte repeat
// with 14 binary decisions of at least -log2(2017/2048) = 0.022 bits each:
// about 7,090 to 1. Both bounds get some room.
constexpr _qword kZipMaxRatio = 1032;
constexpr _qword kLzmaMaxRatio = 7400;
constexpr _qword kMaxRatioSlack = 4096;

struct HeapBlock {
  explicit HeapBlock(_qword size)
      : mData(size <= kHeapLimit ? static_cast<_byte*>(HeapAllocate(static_cast<_dword>(size))) : _null) {}
  ~HeapBlock() { HeapFree(mData); }
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  _byte* Release() {
    _byte* data = mData;
    mData = _null;
    return data;
  }
  _byte* mData;
};

}  // namespace

CompressionOutput::~CompressionOutput() { HeapFree(mData); }

_byte* CompressionOutput::Take() {
  _byte* data = mData;
  mData = _null;
  mSize = 0;
  return data;
}

void CompressionOutput::Set(_byte* data, _dword size) {
  HeapFree(mData);
  mData = data;
  mSize = size;
  mReplaced = _true;
}

void CompressionOutput::Clear() {
  HeapFree(mData);
  mData = _null;
  mSize = 0;
  mReplaced = _false;
}

_qword MaxDecompressedSize(CompressionMethod method, _dword length) {
  return static_cast<_qword>(length) * (method == kCompress7z ? kLzmaMaxRatio : kZipMaxRatio) +
         kMaxRatioSlack;
}

_bool CompressBuffer(const void* data, _dword size, CompressionMethod method, CompressionOutput& out) {
  out.Clear();
  if (IsCompressedData(data, size)) {
    return _true;
  }
  // The compressors may use n + n/3 + 128 bytes after the header.
  const _qword room = static_cast<_qword>(size) + size / 3 + 128;
  HeapBlock block(kCompressedHeaderSize + room);
  if (block.mData == _null) {
    ReportCompressError(method, CompressionMemoryError(method));
    return _false;
  }
  _dword written = static_cast<_dword>(room);
  _byte properties[kLzmaPropertiesSize] = {};
  const _long code = CompressBlock(method, block.mData + kCompressedHeaderSize, written,
                                   static_cast<const _byte*>(data), size, properties);
  if (code != 0) {
    ReportCompressError(method, code);
    return _false;
  }
  WriteCompressedHeader(block.mData, method, properties, size);
  out.Set(block.Release(), written + kCompressedHeaderSize);
  return _true;
}

_bool DecompressBuffer(const void* data, _dword size, CompressionOutput& out) {
  out.Clear();
  if (!IsCompressedData(data, size)) {
    return _true;
  }
  const _byte* bytes = static_cast<const _byte*>(data);
  const CompressedHeader header = ReadCompressedHeader(bytes);
  if (header.mSize == 0) {
    out.Set(_null, 0);
    return _true;
  }
  // A header with a size but no data is a cut-short form, decoded (and
  // failing) like any other.
  const _dword payload = size - kCompressedHeaderSize;
  if (header.mSize > MaxDecompressedSize(header.mMethod, payload)) {
    ReportDecompressError(header.mMethod, CompressionDataError(header.mMethod));
    return _false;
  }
  HeapBlock block(header.mSize);
  if (block.mData == _null) {
    ReportDecompressError(header.mMethod, CompressionMemoryError(header.mMethod));
    return _false;
  }
  _dword produced = header.mSize;
  const _long code = DecompressBlock(header.mMethod, block.mData, produced,
                                     bytes + kCompressedHeaderSize, payload, header.mProperties);
  if (code != 0) {
    ReportDecompressError(header.mMethod, code);
    return _false;
  }
  out.Set(block.Release(), header.mSize);
  return _true;
}

}  // namespace Orvex
