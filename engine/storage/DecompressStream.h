#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// Delivers up to `length` bytes into `destination` and sets `length` to the
// bytes delivered (0 at the end); false is a read error.
using DecompressReader = _bool (*)(void* readData, void* destination, _dword& length);
// Takes `length` bytes; true only when it took them all.
using DecompressWriter = _bool (*)(void* writeData, const void* bytes, _dword& length);

// Decompresses a compressed form delivered in pieces, through fixed 64 KiB
// input and output windows, handing the plain data to `write`. Succeeds only
// when the whole declared size was produced: a stream that ends early, holds
// a different amount, or is corrupt fails with "[OV] Decompress(Zip|7z) Error
// Code : %d"; a failed read or write fails without a line of its own (the
// caller knows what it was reading or writing). Data without the header are
// passed through unchanged. All four arguments must be given.
_bool DecompressStream(DecompressReader read, void* readData, DecompressWriter write, void* writeData);

}  // namespace Orvex
