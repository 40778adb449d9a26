/*
 * Decodes a byte block into revocation entries in one forward pass, then finds a digest by walking
 * those entries in order.
 */
#include "launcher/delivery/RevocationList.h"

#include <string>

namespace Orvex {

namespace {

constexpr _dword kDigestBytes = 16;
constexpr _dword kHeadBytes = kDigestBytes + 4;

_dword ReadWord(const _byte* bytes) {
  return _dword(bytes[0]) | _dword(bytes[1]) << 8 | _dword(bytes[2]) << 16 | _dword(bytes[3]) << 24;
}

}  // namespace

std::vector<RevocationEntry> ReadRevocationList(const _byte* data, _dword size) {
  std::vector<RevocationEntry> list;
  if (data == _null) return list;
  _dword offset = 0;
  // The offset never passes size, so the unsigned difference cannot wrap; a tail under 20 bytes
  // ends the loop.
  while (size - offset >= kHeadBytes) {
    const _byte* entry = data + offset;
    const _qword units = ReadWord(entry + kDigestBytes);
    // 64-bit: a count near 2^32 must not wrap into a length that fits.
    if (_qword(size - offset - kHeadBytes) < units * 2) break;
    RevocationEntry read;
    read.mDigest = {ReadWord(entry), ReadWord(entry + 4), ReadWord(entry + 8), ReadWord(entry + 12)};
    const _byte* text = entry + kHeadBytes;
    std::u16string message(size_t(units), u'\0');
    for (size_t i = 0; i < message.size(); ++i) message[i] = _char(text[2 * i] | text[2 * i + 1] << 8);
    read.mMessage = String(message.data(), _dword(message.size()));
    list.push_back(read);
    // The check above bounds units * 2 by the bytes left, so the cast loses nothing: 3 units
    // advance by 26.
    offset += kHeadBytes + _dword(units * 2);
  }
  return list;
}

// The result points into list and is valid only while list stays unchanged.
const RevocationEntry* FindRevocation(const std::vector<RevocationEntry>& list, const Digest& digest) {
  for (const RevocationEntry& entry : list) {
    if (entry.mDigest == digest) return &entry;
  }
  return _null;
}

}  // namespace Orvex
