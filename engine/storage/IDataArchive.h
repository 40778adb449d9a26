#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"
#include "engine/storage/IDataStream.h"

namespace Orvex {

// Archive type codes (GetType).
constexpr _dword _ARCHIVE_DISK = 0;
constexpr _dword _ARCHIVE_MEMORY = 1;
constexpr _dword _ARCHIVE_HASH = 2;
constexpr _dword _ARCHIVE_CHUNK = 3;
constexpr _dword _ARCHIVE_RESERVED = 4;  // no archive has it; copies skip it
constexpr _dword _ARCHIVE_ZIP = 5;

// Called for each item of an archive with the name the archive knows it by;
// false stops a hash archive's enumeration.
using ArchiveCallback = _bool (*)(StringPtr name, void* user1, void* user2);

// A named collection of resources. Every operation holds the archive's lock
// for its whole duration.
class IDataArchive {
 public:
  virtual _dword GetType() const = 0;
  // The mount name.
  virtual const String& GetName() const = 0;
  // The default extension of item names; empty for most archives.
  virtual const String& GetExtension() const = 0;
  virtual _long GetVersion() const = 0;
  virtual void SetVersion(_long version) = 0;
  virtual _bool GetFlag() const = 0;
  // A new stream (reference count 1, the caller's), or null.
  virtual IDataStream* OpenStream(StringPtr name) = 0;
  // Adds or replaces an item.
  virtual _bool WriteItem(StringPtr name, const void* data, _dword length, const Digest& checksum) = 0;
  // The file of the file system that holds the item, when a writer may
  // write it without the archive's lock (whole, through a temporary file
  // moved in place); empty when only WriteItem writes the archive's items.
  virtual String WriteTarget(StringPtr) { return String(); }
  virtual _bool RemoveItem(StringPtr name) = 0;
  virtual _bool GetItemInfo(StringPtr name, _dword& length, Digest& checksum) = 0;
  virtual _bool HasItem(StringPtr name) = 0;
  // Calls callback for each item; the number of items, or -1 when a hash
  // archive's callback stopped it.
  virtual _long Enumerate(ArchiveCallback callback, void* user1, void* user2) = 0;
  // Replaces the buffer's contents by a memory-archive image of the items.
  virtual void Serialize(ByteBuffer& image) = 0;
  virtual ~IDataArchive() = default;
};

}  // namespace Orvex
