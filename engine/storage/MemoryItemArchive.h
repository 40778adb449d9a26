#pragma once

#include "engine/storage/DataArchive.h"
#include "engine/storage/MemoryItemTable.h"

namespace Orvex {

// What memory and zip archives share: items held in memory under their
// item names (lower case, canonical, the archive's extension appended when
// they lack it; ItemName), and streams sharing an item's bytes. They differ
// in how items are written and how streams are named.
class MemoryItemArchive : public DataArchive {
 public:
  using DataArchive::DataArchive;

  _bool RemoveItem(StringPtr name) override;
  _bool GetItemInfo(StringPtr name, _dword& length, Digest& checksum) override;
  _bool HasItem(StringPtr name) override;
  // Names in insertion order; the callback's result is not looked at.
  _long Enumerate(ArchiveCallback callback, void* user1, void* user2) override;

 protected:
  // A stream on the item of the name, named streamName; null without one.
  IDataStream* OpenItem(StringPtr name, StringPtr streamName);
  String KeyOf(StringPtr name) const;

  MemoryItemTable mItems;
};

}  // namespace Orvex
