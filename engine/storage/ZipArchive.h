#pragma once

#include "engine/storage/MemoryItemArchive.h"

namespace Orvex {

// The matching entries of a zip file, held in memory (type 5). Entries are
// written under the archive name, a '\\' and the entry name (with the
// archive's extension rule of memory archives), and looked up by that whole
// name. An item's checksum holds its CRC-32 in word 0.
class ZipArchive : public MemoryItemArchive {
 public:
  ZipArchive(ResourceLock* lock, StringPtr name, StringPtr extension);

  _bool LoadFile(StringPtr path);
  // A load that fails (engine/storage/ZipReader.h) adds no entry.
  _bool LoadMemory(const void* data, _dword length);

  _dword GetType() const override { return _ARCHIVE_ZIP; }
  // Streams share the item's bytes and carry the normalised name.
  IDataStream* OpenStream(StringPtr name) override;
  _bool WriteItem(StringPtr name, const void* data, _dword length, const Digest& checksum) override;
  // A zip archive writes no memory-archive image.
  void Serialize(ByteBuffer& image) override {}
};

}  // namespace Orvex
