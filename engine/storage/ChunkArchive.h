#pragma once

#include "engine/common/Hash.h"
#include "engine/storage/PackArchive.h"

namespace Orvex {

class ResourceManifest;

// A package file read through its manifest (type 3): each manifest entry is
// an item at its offset (plus the archive's base offset) in the file.
// Read-only.
class ChunkArchive : public PackArchive {
 public:
  // The manifest defaults to the kernel's.
  ChunkArchive(ResourceLock* lock, StringPtr name, const ResourceManifest* manifest = _null);

  // Opens the package read-only (a writable open fails) and takes one item
  // per manifest entry. False without a manifest or file.
  _bool Open(StringPtr path, _bool writable, _dword baseOffset, _dword reserved);

  _dword GetType() const override { return _ARCHIVE_CHUNK; }
  IDataStream* OpenStream(StringPtr name) override;
  _bool WriteItem(StringPtr, const void*, _dword, const Digest&) override { return _false; }
  _bool RemoveItem(StringPtr) override { return _false; }
  _bool GetItemInfo(StringPtr name, _dword& length, Digest& checksum) override;
  _bool HasItem(StringPtr name) override;
  _long Enumerate(ArchiveCallback callback, void* user1, void* user2) override;

 private:
  struct Item {
    _dword mLength = 0;
    _qword mPosition = 0;
    Digest mMd5 = kZeroDigest;
  };

  const Item* Find(StringPtr name) const;

  const ResourceManifest* mManifest;
  Hash<String, Item> mItems;
};

}  // namespace Orvex
