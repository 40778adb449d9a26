#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/common/Types.h"
#include "engine/storage/IDataArchive.h"

namespace Orvex {

// An archive file of any kind the engine reads, told apart by its first
// bytes: a hash archive ("PSH\0"), a zip file ("PK\3\4") or else a
// memory-archive image.
class ToolArchive {
 public:
  struct Item {
    std::u16string mName;  // readable name, '\\' between parts
    std::u16string mKey;   // the name the archive opens it by
  };

  bool Open(const std::u16string& path, std::string& error);
  const char* Kind() const { return mKind; }
  IDataArchive& Archive() { return *mArchive; }
  // The items, sorted by name. An item of a hash archive stored under its
  // key alone is named by the key's 32 hexadecimal digits.
  std::vector<Item> Items();
  // An item's bytes as stored; false when it cannot be read.
  bool Read(const Item& item, std::vector<_byte>& bytes);

 private:
  std::unique_ptr<IDataArchive> mArchive;
  std::vector<_byte> mImage;
  const char* mKind = "";
};

}  // namespace Orvex
