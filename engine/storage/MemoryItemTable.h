#pragma once

#include "engine/common/Hash.h"
#include "engine/common/String.h"
#include "engine/platform/Md5.h"
#include "engine/storage/IDataArchive.h"

namespace Orvex {

// One item held in memory: its bytes in a shared block (null when empty),
// which streams opened on the item share.
struct MemoryItem {
  _dword mLength = 0;
  Digest mChecksum = kZeroDigest;
  void* mBlock = _null;
};

// The items of a memory or zip archive by name, in insertion order.
class MemoryItemTable {
 public:
  MemoryItemTable() = default;
  ~MemoryItemTable() { Clear(); }
  MemoryItemTable(const MemoryItemTable&) = delete;
  MemoryItemTable& operator=(const MemoryItemTable&) = delete;

  // Stores a copy of the bytes under name, releasing any item of that
  // name; false only when the memory cannot be had (nothing changes then).
  _bool Write(const String& name, const void* data, _dword length, const Digest& checksum);
  _bool Remove(const String& name);
  const MemoryItem* Find(const String& name) const;
  // The item's length and checksum; false when there is none.
  _bool GetInfo(const String& name, _dword& length, Digest& checksum) const;
  // Calls callback for each name in insertion order (its result is not
  // looked at); returns the item count.
  _long Enumerate(ArchiveCallback callback, void* user1, void* user2) const;
  _dword Count() const { return mItems.Count(); }
  void Clear();
  // Hands every item over to target (replacing its items of the same
  // names); this table is left empty.
  void MoveInto(MemoryItemTable& target);

 private:
  Hash<String, MemoryItem> mItems;
};

}  // namespace Orvex
