#include "engine/platform/ImageChecksum.h"

namespace Orvex {

namespace {

const _dword kHeaderPointer = 0x3C;    // e_lfanew of the MS-DOS header
const _dword kChecksumInHeader = 88;   // "PE\0\0" (4) + file header (20) + 64 into the optional header

_dword ReadWord32(const _byte* at) { return _dword(at[0]) | _dword(at[1]) << 8 | _dword(at[2]) << 16 | _dword(at[3]) << 24; }

}  // namespace

_bool ImageChecksumOffset(const _byte* image, _dword size, _dword& offset) {
  if (image == _null || size < kHeaderPointer + 4 || image[0] != 'M' || image[1] != 'Z') return _false;
  const _dword header = ReadWord32(image + kHeaderPointer);
  if (header > size || size - header < kChecksumInHeader + 4) return _false;
  if (image[header] != 'P' || image[header + 1] != 'E' || image[header + 2] != 0 || image[header + 3] != 0) {
    return _false;
  }
  offset = header + kChecksumInHeader;
  return _true;
}

// The ones' complement sum of the 16-bit words, folded once at the end: a
// 64-bit total of 32-bit pairs cannot overflow for any file the size fits
// in, and the pair sum folds to the same 16-bit sum as word by word.
_dword ImageChecksum(const _byte* image, _dword size, _dword offset) {
  _qword sum = 0;
  _dword i = 0;
  for (; i + 4 <= size; i += 4) sum += ReadWord32(image + i);
  for (; i + 1 < size; i += 2) sum += _dword(image[i]) | _dword(image[i + 1]) << 8;
  if (size % 2 == 1) sum += image[size - 1];
  // The checksum field itself does not count.
  if (offset + 4 <= size) {
    sum -= _dword(image[offset]) | _dword(image[offset + 1]) << 8;
    sum -= _dword(image[offset + 2]) | _dword(image[offset + 3]) << 8;
  }
  // Fold the two halves of each pair and every carry back into 16 bits.
  sum = (sum & 0xFFFFFFFF) + (sum >> 32);
  sum = (sum & 0xFFFF) + (sum >> 16);
  sum = (sum & 0xFFFF) + (sum >> 16);
  sum = (sum & 0xFFFF) + (sum >> 16);
  return _dword(sum) + size;
}

_bool ImageChecksumHolds(const _byte* image, _dword size) {
  _dword offset = 0;
  if (!ImageChecksumOffset(image, size, offset)) return _false;
  const _dword stored = ReadWord32(image + offset);
  return stored != 0 && stored == ImageChecksum(image, size, offset);
}

}  // namespace Orvex
