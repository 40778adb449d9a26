/*
 * Turns a pulled input into a pushed output without holding either one whole. DecompressStream
 * reads enough bytes to recognise a header, then passes plain data through or runs the LZMA or
 * zlib loop until the declared size is reached. Pipe wraps the two callbacks and checks the counts
 * they report, while Windows owns the two buffers that the loops share. Output is handed over as
 * it is made, so a failure can come after part of the data was already written, and the caller
 * must then discard that part.
 */
#include "engine/storage/DecompressStream.h"

#include <zlib.h>

#include <cstring>

#include "engine/common/Assert.h"
#include "engine/common/Memory.h"
#include "engine/storage/CompressionBlock.h"
#include "engine/storage/CompressionFormat.h"
#include "engine/storage/LzmaAllocator.h"

namespace Orvex {

namespace {

constexpr _dword kWindow = 65536;
// The largest dictionary a 32-bit LZMA encoder makes; a header asking for
// more (and declaring more output than that) is refused rather than allocated.
constexpr _dword kMaxLzmaDictionary = 1u << 27;

// Owns both buffers for one call. Either pointer can be null after a failed allocation, so the
// caller tests them before use.
struct Windows {
  Windows()
      : mIn(static_cast<_byte*>(HeapAllocate(kWindow))),
        mOut(static_cast<_byte*>(HeapAllocate(kWindow))) {}
  ~Windows() {
    HeapFree(mIn);
    HeapFree(mOut);
  }
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;
  _byte* mIn;
  _byte* mOut;
};

class Pipe {
 public:
  Pipe(DecompressReader read, void* readData, DecompressWriter write, void* writeData)
      : mRead(read), mReadData(readData), mWrite(write), mWriteData(writeData) {}

  // Reads until `length` bytes came or the input ended; `got` says how many.
  _bool ReadFully(_byte* destination, _dword length, _dword& got) {
    got = 0;
    // The reader may deliver less than asked, so the loop goes on until the count is full or a
    // read delivers nothing.
    while (got < length) {
      _dword n = length - got;
      // The reader reports its count through n; a count above the space offered is treated as a
      // read error.
      if (!mRead(mReadData, destination + got, n) || n > length - got) {
        return _false;
      }
      if (n == 0) {
        break;
      }
      got += n;
    }
    return _true;
  }

  // One read of whatever is ready; success with got at 0 means the end of the input.
  _bool Read(_byte* destination, _dword capacity, _dword& got) {
    got = capacity;
    return mRead(mReadData, destination, got) && got <= capacity;
  }

  _bool Write(const _byte* bytes, _dword length) {
    if (length == 0) {
      return _true;
    }
    // A writer that accepts fewer bytes than offered counts as failed, because the rest is not
    // offered again.
    _dword taken = length;
    return mWrite(mWriteData, bytes, taken) && taken == length;
  }

 private:
  DecompressReader mRead;
  void* mReadData;
  DecompressWriter mWrite;
  void* mWriteData;
};

_bool Fail(CompressionMethod method, _long code) {
  ReportDecompressError(method, code);
  return _false;
}

// Data without the header: the bytes already read, then the rest as it comes.
_bool PassThrough(Pipe& pipe, Windows& windows, _dword already) {
  // These bytes were consumed while looking for a header and must go out first, or the output
  // would lose its beginning.
  if (!pipe.Write(windows.mIn, already)) {
    return _false;
  }
  for (;;) {
    _dword got = 0;
    if (!pipe.Read(windows.mIn, kWindow, got)) {
      return _false;
    }
    if (got == 0) {
      return _true;
    }
    if (!pipe.Write(windows.mIn, got)) {
      return _false;
    }
  }
}

struct LzmaDecoder {
  // Clears the state's pointers, so that the destructor may free it even when allocation failed or
  // never ran.
  LzmaDecoder() { LzmaDec_Construct(&mState); }
  ~LzmaDecoder() { LzmaDec_Free(&mState, &gLzmaAllocator); }
  LzmaDecoder(const LzmaDecoder&) = delete;
  LzmaDecoder& operator=(const LzmaDecoder&) = delete;
  CLzmaDec mState;
};

_bool Stream7z(Pipe& pipe, Windows& windows, const CompressedHeader& header) {
  // The output never reaches back further than its own size, so the
  // dictionary need not be larger than that.
  _byte properties[kLzmaPropertiesSize];
  std::memcpy(properties, header.mProperties, kLzmaPropertiesSize);
  // The dictionary size is stored little-endian after the first property byte: 00 00 01 00 gives
  // 65536.
  _dword dictionary = static_cast<_dword>(properties[1]) | static_cast<_dword>(properties[2]) << 8 |
                      static_cast<_dword>(properties[3]) << 16 |
                      static_cast<_dword>(properties[4]) << 24;
  if (dictionary > header.mSize) {
    dictionary = header.mSize;
  }
  // Tested after the reduction above: a 1 GiB dictionary with 5 MiB of declared output becomes 5
  // MiB and is accepted.
  if (dictionary > kMaxLzmaDictionary) {
    return Fail(kCompress7z, SZ_ERROR_UNSUPPORTED);
  }
  // The reduced size goes back into the property bytes because LzmaDec_Allocate takes the
  // dictionary size from them.
  for (int i = 0; i < 4; ++i) {
    properties[1 + i] = static_cast<_byte>(dictionary >> (8 * i));
  }

  LzmaDecoder decoder;
  const SRes allocated = LzmaDec_Allocate(&decoder.mState, properties, kLzmaPropertiesSize, &gLzmaAllocator);
  if (allocated != SZ_OK) {
    return Fail(kCompress7z, allocated);
  }
  LzmaDec_Init(&decoder.mState);

  // Counts down the declared size; the loop ends when it reaches 0, whatever input is still left.
  _dword remaining = header.mSize;
  _dword inPosition = 0;
  _dword inSize = 0;
  while (remaining > 0) {
    // Refills only when the window is used up, since the decoder may stop at a full output with
    // input left over.
    if (inPosition == inSize) {
      if (!pipe.Read(windows.mIn, kWindow, inSize)) {
        return _false;
      }
      inPosition = 0;
      if (inSize == 0) {
        return Fail(kCompress7z, SZ_ERROR_INPUT_EOF);  // the input ended early
      }
    }
    // In: the space offered and the input available; out: the bytes made and used. For 150000
    // declared bytes the last piece is at most 18928.
    SizeT produced = remaining < kWindow ? remaining : kWindow;
    SizeT consumed = inSize - inPosition;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    // LZMA_FINISH_END tells the decoder that the stream should end with this output, which holds
    // only once the remainder fits in one window.
    const SRes code = LzmaDec_DecodeToBuf(&decoder.mState, windows.mOut, &produced,
                                          windows.mIn + inPosition, &consumed,
                                          remaining <= kWindow ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status);
    if (code != SZ_OK) {
      return Fail(kCompress7z, code);
    }
    inPosition += static_cast<_dword>(consumed);
    remaining -= static_cast<_dword>(produced);
    if (!pipe.Write(windows.mOut, static_cast<_dword>(produced))) {
      return _false;
    }
    if (remaining > 0 && status == LZMA_STATUS_FINISHED_WITH_MARK) {
      return Fail(kCompress7z, SZ_ERROR_DATA);  // an end mark before the declared size
    }
    // Without this test, a decoder that neither takes nor makes bytes would keep the loop running
    // forever.
    if (produced == 0 && consumed == 0 && status != LZMA_STATUS_NEEDS_MORE_INPUT) {
      return Fail(kCompress7z, SZ_ERROR_DATA);  // no progress possible
    }
  }
  return _true;
}

struct Inflater {
  // Zeroed allocator fields make zlib use its default allocation functions, and inflateInit reads
  // them.
  Inflater() { std::memset(&mStream, 0, sizeof(mStream)); }
  ~Inflater() {
    // inflateEnd is due only after inflateInit succeeded.
    if (mStarted) {
      inflateEnd(&mStream);
    }
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream mStream;
  _bool mStarted = _false;
};

_bool StreamZip(Pipe& pipe, Windows& windows, const CompressedHeader& header) {
  Inflater inflater;
  z_stream& z = inflater.mStream;
  const int started = inflateInit(&z);
  if (started != Z_OK) {
    return Fail(kCompressZip, started);
  }
  inflater.mStarted = _true;

  // A 64-bit total, so adding a window to a size near 4 GiB cannot wrap and slip under the check
  // below.
  _qword produced = 0;
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    _dword got = 0;
    if (!pipe.Read(windows.mIn, kWindow, got)) {
      return _false;
    }
    if (got == 0) {
      return Fail(kCompressZip, Z_DATA_ERROR);  // the input ended inside the stream
    }
    z.next_in = windows.mIn;
    z.avail_in = got;
    // A full output window may mean that zlib holds more output, so inflate runs again before new
    // input is read. If the output had ended exactly at the window's edge, that extra call gives
    // Z_BUF_ERROR and an empty piece, which is no failure.
    do {
      z.next_out = windows.mOut;
      z.avail_out = kWindow;
      code = inflate(&z, Z_NO_FLUSH);
      // No preset dictionary is available here, so a stream that asks for one is reported as bad
      // data.
      if (code == Z_NEED_DICT) {
        code = Z_DATA_ERROR;
      }
      if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
        return Fail(kCompressZip, code);
      }
      const _dword piece = kWindow - z.avail_out;
      produced += piece;
      // Checked before the write, so the writer never receives more than the declared size.
      if (produced > header.mSize) {
        return Fail(kCompressZip, Z_DATA_ERROR);  // more than the declared size
      }
      if (!pipe.Write(windows.mOut, piece)) {
        return _false;
      }
    } while (z.avail_out == 0 && code != Z_STREAM_END);
  }
  if (produced != header.mSize) {
    return Fail(kCompressZip, Z_DATA_ERROR);  // less than the declared size
  }
  return _true;
}

}  // namespace

_bool DecompressStream(DecompressReader read, void* readData, DecompressWriter write, void* writeData) {
  if (!OV_ASSERT(read != _null && readData != _null && write != _null && writeData != _null)) {
    return _false;
  }
  Windows windows;
  if (windows.mIn == _null || windows.mOut == _null) {
    return _false;
  }
  Pipe pipe(read, readData, write, writeData);
  _dword got = 0;
  if (!pipe.ReadFully(windows.mIn, kCompressedHeaderSize, got)) {
    return _false;
  }
  // An input shorter than a header arrives here with a smaller got, and PassThrough still forwards
  // those bytes.
  if (!IsCompressedData(windows.mIn, got)) {
    return PassThrough(pipe, windows, got);
  }
  const CompressedHeader header = ReadCompressedHeader(windows.mIn);
  // Nothing is to be produced, so the rest of the input is neither read nor checked.
  if (header.mSize == 0) {
    return _true;
  }
  return header.mMethod == kCompress7z ? Stream7z(pipe, windows, header)
                                       : StreamZip(pipe, windows, header);
}

}  // namespace Orvex
