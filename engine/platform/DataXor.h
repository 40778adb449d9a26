#pragma once

#include "engine/common/Types.h"

namespace Orvex {

// The keyed scramble of stored items; applying it twice restores the data.
// The stream is cut into 8-byte units, unit u starting at stream position 8u:
// the first four bytes of a unit are XORed with key word (u mod 4), its bytes
// in little-endian order; the last four bytes stay as they are. `data` starts
// at stream position `offset`.
void KeyedXor(void* data, _dword length, const _dword (&key)[4], _dword offset);

// Every byte XOR the low 8 bits of `value`.
void ByteXor(void* data, _dword length, _dword value);

}  // namespace Orvex
