#pragma once

// Test helper: reads a hash archive file on its own, from the format's
// description, so the tests see what is really stored.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/HashArchiveFormat.h"

namespace Orvex::Testing {

struct StoredEntry {
  uint32_t code, chunkOffset, chunkLength, dataOffset, dataLength, compressed, nameOffset, nameLength, nameMask;
  uint32_t key[3];
};

struct StoredArchive {
  uint32_t magic = 0, format = 0, version = 0, count = 0;
  std::string packageFlags;
  std::vector<StoredEntry> entries;
};

inline uint32_t StoredWord(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
  return v;
}

// The mask byte of entry i: the byte sum of i * 72 plus the format's constant.
inline uint8_t StoredEntryMask(uint32_t index) {
  const uint32_t offset = index * 72;
  return uint8_t((offset & 0xFF) + ((offset >> 8) & 0xFF) + ((offset >> 16) & 0xFF) + (offset >> 24) +
                 HashArchiveFormat::kEntryMaskConstant);
}

inline StoredArchive ReadStoredArchive(const std::string& file, size_t base = 0) {
  StoredArchive a;
  a.magic = StoredWord(file, base);
  a.format = StoredWord(file, base + 4);
  a.version = StoredWord(file, base + 8);
  a.packageFlags = file.substr(base + 12, 24);
  a.count = StoredWord(file, base + 36);
  for (uint32_t i = 0; i < a.count; ++i) {
    const uint8_t mask = StoredEntryMask(i);
    std::string raw = file.substr(base + 40 + size_t(i) * 72, 72);
    for (char& c : raw) c = char(uint8_t(c) ^ mask);
    StoredEntry e;
    uint32_t* fields[] = {&e.code,       &e.chunkOffset, &e.chunkLength, &e.dataOffset, &e.dataLength, &e.compressed,
                          &e.nameOffset, &e.nameLength,  &e.nameMask,    &e.key[0],     &e.key[1],     &e.key[2]};
    for (size_t f = 0; f < 12; ++f) *fields[f] = StoredWord(raw, 4 * f);
    a.entries.push_back(e);
  }
  return a;
}

// The stored name of an entry, unmasked.
inline std::u16string StoredName(const std::string& file, const StoredEntry& e, size_t base = 0) {
  std::u16string name;
  for (uint32_t i = 0; i + 1 < e.nameLength; i += 2) {
    const uint8_t lo = uint8_t(file[base + e.nameOffset + i]) ^ uint8_t(e.nameMask);
    const uint8_t hi = uint8_t(file[base + e.nameOffset + i + 1]) ^ uint8_t(e.nameMask);
    name += char16_t(lo | hi << 8);
  }
  return name;
}

}  // namespace Orvex::Testing
