/*
 * Stores named items whose bytes lie in reference-counted blocks. The table owns one reference per
 * non-empty item and releases it when the item is replaced, removed or cleared, while open streams
 * keep theirs. MemoryItem has no destructor, so each path that drops an entry must release its
 * block by hand.
 */
#include "engine/storage/MemoryItemTable.h"

#include "engine/common/Memory.h"

namespace Orvex {

_bool MemoryItemTable::Write(const String& name, const void* data, _dword length, const Digest& checksum) {
  void* block = _null;
  if (length != 0) {
    // The bytes are copied before the old block is released, so a failure changes nothing and data
    // may even point into the item being replaced.
    block = SharedAllocate(data, length);
    if (block == _null) return _false;
  }
  auto* entry = mItems.Find(name);
  if (entry == _null) {
    entry = mItems.Insert(name);
    if (entry == _null) {
      SharedRelease(block);
      return _false;
    }
  } else {
    SharedRelease(entry->mValue.mBlock);
  }
  entry->mValue.mLength = length;
  entry->mValue.mChecksum = checksum;
  entry->mValue.mBlock = block;
  return _true;
}

_bool MemoryItemTable::Remove(const String& name) {
  auto* entry = mItems.Find(name);
  if (entry == _null) return _false;
  // Comes before the entry is removed, as the block pointer is lost with it.
  SharedRelease(entry->mValue.mBlock);
  mItems.Remove(entry);
  return _true;
}

const MemoryItem* MemoryItemTable::Find(const String& name) const {
  const auto* entry = mItems.Find(name);
  return entry != _null ? &entry->mValue : _null;
}

_bool MemoryItemTable::GetInfo(const String& name, _dword& length, Digest& checksum) const {
  const MemoryItem* item = Find(name);
  if (item == _null) return _false;
  length = item->mLength;
  checksum = item->mChecksum;
  return _true;
}

_long MemoryItemTable::Enumerate(ArchiveCallback callback, void* user1, void* user2) const {
  _long count = 0;
  for (auto* entry = mItems.Head(); entry != _null; entry = entry->Next(), ++count) {
    if (callback != _null) callback(entry->mKey, user1, user2);
  }
  return count;
}

// Target must be another table, since its old block is released before the entry is copied over.
void MemoryItemTable::MoveInto(MemoryItemTable& target) {
  for (auto* entry = mItems.Head(); entry != _null; entry = entry->Next()) {
    auto* into = target.mItems.Find(entry->mKey);
    if (into == _null) into = target.mItems.Insert(entry->mKey);
    if (into == _null) {
      // An item that target cannot take is dropped, and its reference with it.
      SharedRelease(entry->mValue.mBlock);
      continue;
    }
    SharedRelease(into->mValue.mBlock);
    // The reference passes to target along with the pointer, so no count changes.
    into->mValue = entry->mValue;
  }
  // Clears the entries alone; this table's own Clear would release blocks that target now owns.
  mItems.Clear();
}

void MemoryItemTable::Clear() {
  for (auto* entry = mItems.Head(); entry != _null; entry = entry->Next()) SharedRelease(entry->mValue.mBlock);
  mItems.Clear();
}

}  // namespace Orvex
