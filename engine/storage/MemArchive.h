#pragma once

#include "engine/storage/MemoryItemArchive.h"

namespace Orvex {

// Items kept in memory (type 1), loaded from and saved as a memory-archive
// image.
class MemArchive : public MemoryItemArchive {
 public:
  MemArchive(ResourceLock* lock, StringPtr name, StringPtr extension);

  // Adds the items of a memory-archive image (engine/storage/MemoryImage.h);
  // a damaged image adds nothing.
  _bool Load(const void* data, _dword length);

  _dword GetType() const override { return _ARCHIVE_MEMORY; }
  // Streams share the item's bytes and are named by the archive name joined
  // with the requested name.
  IDataStream* OpenStream(StringPtr name) override;
  _bool WriteItem(StringPtr name, const void* data, _dword length, const Digest& checksum) override;
};

}  // namespace Orvex
