/*
 * Turns a program's resource directory into nested sorted maps and back into section bytes.
 * Reading descends from the root table through exactly three levels and stores each leaf with Put;
 * writing first measures all parts, then fills them in one pass with running offsets. Links
 * between tables, names and data entries are offsets from the directory's start, but a data entry
 * points to its bytes by image address. That is why reading needs the program image to find them
 * and writing needs the section's future address.
 */
#include "tools/mctool/pe/ResourceTree.h"

#include <vector>

#include "tools/mctool/pe/ImageBytes.h"
#include "tools/mctool/pe/ProgramImage.h"

namespace Orvex {

namespace {

constexpr uint32_t kTableSize = 16;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kDataEntrySize = 16;
constexpr uint32_t kHighBit = 0x80000000u;
constexpr uint32_t kDataAlignment = 8;

// Reads the three levels of directory tables (type, name, language) of a
// resource directory that spans [mBase, mBase + mSize) of the file.
class DirectoryReader {
 public:
  DirectoryReader(const ProgramImage& image, size_t base, uint32_t size)
      : mImage(image), mBytes(image.Bytes()), mBase(base), mSize(size) {}

  // Calls itself once per level, with path holding the keys from the root to the current entry.
  // When Data runs at level 2, path therefore has exactly three keys.
  bool Table(uint32_t offset, int level, std::vector<ResourceKey>& path, ResourceTree& tree, std::string& error) {
    if (offset % 4 != 0 || !ImageSpanFits(offset, kTableSize, mSize)) return Fail("a directory table lies outside it", error);
    // The table stores its named and its id entries as two counts. They are added here because
    // each entry's own high bit tells Key which kind it is.
    const uint32_t count = ImageField(mBytes, mBase + offset + 12, 2) + ImageField(mBytes, mBase + offset + 14, 2);
    if (!ImageSpanFits(offset + kTableSize, uint64_t(count) * kEntrySize, mSize)) {
      return Fail("a directory table's entries lies outside it", error);
    }
    for (uint32_t i = 0; i < count; ++i) {
      const size_t entry = mBase + offset + kTableSize + i * kEntrySize;
      ResourceKey key;
      if (!Key(ImageField(mBytes, entry, 4), key, error)) return false;
      const uint32_t target = ImageField(mBytes, entry + 4, 4);
      // Types and names lead to tables, languages to data: a tree of any
      // other shape (or one that loops back) is refused.
      if (((target & kHighBit) != 0) != (level < 2)) return Fail("a directory entry of the wrong kind (or a loop)", error);
      path.push_back(key);
      const bool read = level < 2 ? Table(target & ~kHighBit, level + 1, path, tree, error) : Data(target, path, tree, error);
      path.pop_back();
      if (!read) return false;
    }
    return true;
  }

 private:
  bool Fail(const char* what, std::string& error) const {
    error = std::string("the resource directory is malformed: ") + what;
    return false;
  }

  bool Key(uint32_t value, ResourceKey& key, std::string& error) const {
    if ((value & kHighBit) == 0) {
      if (value > 0xFFFF) return Fail("a resource id is too large", error);
      key = ResourceKey::Id(uint16_t(value));
      return true;
    }
    // A name is a 16-bit length in units followed by that many UTF-16 units without a terminator,
    // so a name of 8 units takes 2 + 16 = 18 bytes.
    const uint32_t offset = value & ~kHighBit;
    if (!ImageSpanFits(offset, 2, mSize)) return Fail("a resource name lies outside it", error);
    const uint32_t length = ImageField(mBytes, mBase + offset, 2);
    if (!ImageSpanFits(offset + 2, uint64_t(length) * 2, mSize)) return Fail("a resource name lies outside it", error);
    std::u16string name;
    for (uint32_t i = 0; i < length; ++i) name += char16_t(ImageField(mBytes, mBase + offset + 2 + 2 * i, 2));
    key = ResourceKey::Named(std::move(name));
    return true;
  }

  bool Data(uint32_t offset, const std::vector<ResourceKey>& path, ResourceTree& tree, std::string& error) const {
    if (!ImageSpanFits(offset, kDataEntrySize, mSize)) return Fail("a data entry lies outside it", error);
    const uint32_t address = ImageField(mBytes, mBase + offset, 4);
    const uint32_t size = ImageField(mBytes, mBase + offset + 4, 4);
    size_t at = 0;
    // The data need not lie within the directory's span, so its address is looked up across all
    // sections of the image.
    if (!mImage.FileOffset(address, size, at)) return Fail("a resource's data lies outside it", error);
    if (path[2].mIsName) return Fail("a language is named", error);
    // Put replaces, so when a directory lists the same type, name and language twice, the later
    // entry wins.
    tree.Put(path[0], path[1], path[2].mId, mBytes.substr(at, size), ImageField(mBytes, mBase + offset + 8, 4));
    return true;
  }

  const ProgramImage& mImage;
  const std::string& mBytes;
  size_t mBase;
  uint32_t mSize;
};

// The section's layout: every directory table, then the data entries, the
// names and the data, each piece at an offset known before it is written.
class SectionWriter {
 public:
  SectionWriter(const ResourceTree::Types& types, uint32_t address) : mTypes(types), mAddress(address) {}

  // The maps must be walked here in the same order as in Plan's layout, because tables are linked
  // before they are written and only the running offsets tie the two together.
  std::string Build() {
    Plan();
    // Everything before the data is allotted at once as zeros, so table fields that are not set
    // stay zero. Only the resource bytes are appended.
    std::string out(mDataStart, '\0');
    uint32_t table = 0;
    // The first table behind the root. With two types holding 1 and 2 names, the root takes 32
    // bytes, the types' tables start at 32 and 56, and the names' tables at 88.
    uint32_t nextTable = TableSize(mTypes.size());
    uint32_t nextEntry = mEntriesStart;
    uint32_t nextName = mNamesStart;
    // Level by level: the root, the types' tables, the names' tables.
    table = WriteTable(out, table, mTypes, nextTable, nextName);
    for (const auto& type : mTypes) table = WriteTable(out, table, type.second, nextTable, nextName);
    // By now table stands at the first of the names' tables, whose entries lead to data entries
    // instead of further tables.
    for (const auto& type : mTypes) {
      for (const auto& name : type.second) {
        SetImageField(out, table + 12, 2, NamedCount(name.second));
        SetImageField(out, table + 14, 2, uint32_t(name.second.size() - NamedCount(name.second)));
        uint32_t entry = table + kTableSize;
        for (const auto& language : name.second) {
          WriteKey(out, entry, language.first, nextName);
          // No high bit here: that marks the target as a data entry, which is what the reader
          // demands at this level.
          SetImageField(out, entry + 4, 4, nextEntry);
          // The padding must come before out.size() is taken as the data's start, or the recorded
          // address would point into the padding.
          AlignData(out);
          SetImageField(out, nextEntry, 4, mAddress + uint32_t(out.size()));
          SetImageField(out, nextEntry + 4, 4, uint32_t(language.second.mBytes.size()));
          SetImageField(out, nextEntry + 8, 4, language.second.mCodePage);
          out += language.second.mBytes;
          nextEntry += kDataEntrySize;
          entry += kEntrySize;
        }
        table += TableSize(name.second.size());
      }
    }
    return out;
  }

 private:
  static uint32_t TableSize(size_t entries) { return kTableSize + uint32_t(entries) * kEntrySize; }

  template <typename Map>
  static uint32_t NamedCount(const Map& map) {
    uint32_t count = 0;
    for (const auto& item : map) count += item.first.mIsName ? 1 : 0;
    return count;
  }

  static void AlignData(std::string& out) { out.resize(AlignImageValue(uint32_t(out.size()), kDataAlignment), '\0'); }

  void CountName(const ResourceKey& key) {
    if (key.mIsName) mNamesSize += 2 + 2 * uint32_t(key.mName.size());
  }

  // Sizes every part so that offsets are known before writing. One type named with 8 units, one id
  // name and one language give three tables of 24 bytes, so the data entry is at 72, the name at
  // 88, and the data at 106 rounded up to 112.
  void Plan() {
    uint32_t tables = TableSize(mTypes.size());
    uint32_t entries = 0;
    for (const auto& type : mTypes) {
      CountName(type.first);
      tables += TableSize(type.second.size());
      for (const auto& name : type.second) {
        CountName(name.first);
        tables += TableSize(name.second.size());
        for (const auto& language : name.second) {
          CountName(language.first);
          ++entries;
        }
      }
    }
    mEntriesStart = tables;
    mNamesStart = mEntriesStart + entries * kDataEntrySize;
    mDataStart = AlignImageValue(mNamesStart + mNamesSize, kDataAlignment);
  }

  void WriteKey(std::string& out, uint32_t entry, const ResourceKey& key, uint32_t& nextName) const {
    if (!key.mIsName) {
      SetImageField(out, entry, 4, key.mId);
      return;
    }
    // The high bit tells a name's offset from an id. The name goes to the next free place in the
    // names area, whose size CountName has summed with the same formula.
    SetImageField(out, entry, 4, kHighBit | nextName);
    SetImageField(out, nextName, 2, uint32_t(key.mName.size()));
    for (size_t i = 0; i < key.mName.size(); ++i) SetImageField(out, nextName + 2 + 2 * i, 2, key.mName[i]);
    nextName += 2 + 2 * uint32_t(key.mName.size());
  }

  // One table whose entries lead to the next level's tables.
  template <typename Map>
  uint32_t WriteTable(std::string& out, uint32_t table, const Map& map, uint32_t& nextTable, uint32_t& nextName) {
    SetImageField(out, table + 12, 2, NamedCount(map));
    // Named entries come first in a table and ids after them; the key order of the maps yields
    // exactly that, so the two counts suffice.
    SetImageField(out, table + 14, 2, uint32_t(map.size() - NamedCount(map)));
    uint32_t entry = table + kTableSize;
    for (const auto& item : map) {
      WriteKey(out, entry, item.first, nextName);
      SetImageField(out, entry + 4, 4, kHighBit | nextTable);
      // Moves past the table just linked by the size it will have, so the next entry links to the
      // table behind it.
      nextTable += TableSize(item.second.size());
      entry += kEntrySize;
    }
    // The tables of one level lie end to end, so the end of this one is where the caller writes
    // the next.
    return table + TableSize(map.size());
  }

  const ResourceTree::Types& mTypes;
  uint32_t mAddress;
  uint32_t mEntriesStart = 0;
  uint32_t mNamesStart = 0;
  uint32_t mNamesSize = 0;
  uint32_t mDataStart = 0;
};

}  // namespace

bool ResourceKey::operator<(const ResourceKey& other) const {
  // Names sort before ids because the directory format keeps them in that order, and lookups there
  // depend on sorted entries.
  if (mIsName != other.mIsName) return mIsName;
  return mIsName ? mName < other.mName : mId < other.mId;
}

bool ResourceKey::operator==(const ResourceKey& other) const {
  return mIsName == other.mIsName && (mIsName ? mName == other.mName : mId == other.mId);
}

bool ResourceTree::Read(const ProgramImage& image, std::string& error) {
  mTypes.clear();
  // A program without resources reads as an empty tree, so a first resource can be added to it.
  if (image.ResourceAddress() == 0 && image.ResourceSize() == 0) return true;
  size_t base = 0;
  if (!image.FileOffset(image.ResourceAddress(), image.ResourceSize(), base)) {
    error = "the resource directory lies outside the program's sections";
    return false;
  }
  std::vector<ResourceKey> path;
  // Entries are stored as they are read, so a failure further on leaves the earlier ones in the
  // tree.
  return DirectoryReader(image, base, image.ResourceSize()).Table(0, 0, path, *this, error);
}

void ResourceTree::Put(const ResourceKey& type, const ResourceKey& name, uint16_t language, std::string bytes,
                       uint32_t codePage) {
  // The index operators create a missing type or name, and the language is always stored as an id
  // key.
  mTypes[type][name][ResourceKey::Id(language)] = ResourceData{std::move(bytes), codePage};
}

void ResourceTree::Remove(const ResourceKey& type, const ResourceKey& name, uint16_t language) {
  auto t = mTypes.find(type);
  if (t == mTypes.end()) return;
  auto n = t->second.find(name);
  if (n == t->second.end()) return;
  n->second.erase(ResourceKey::Id(language));
  // Emptied levels are pruned from the inside out. Otherwise Build would write tables without
  // entries, and callers of Find could meet a name that has no language.
  if (n->second.empty()) t->second.erase(n);
  if (t->second.empty()) mTypes.erase(t);
}

const ResourceTree::Languages* ResourceTree::Find(const ResourceKey& type, const ResourceKey& name) const {
  auto t = mTypes.find(type);
  if (t == mTypes.end()) return nullptr;
  auto n = t->second.find(name);
  return n == t->second.end() ? nullptr : &n->second;
}

const ResourceData* ResourceTree::Find(const ResourceKey& type, const ResourceKey& name, uint16_t language) const {
  const Languages* languages = Find(type, name);
  if (languages == nullptr) return nullptr;
  auto l = languages->find(ResourceKey::Id(language));
  return l == languages->end() ? nullptr : &l->second;
}

// The result holds image addresses, so it fits only a section placed at this address.
std::string ResourceTree::Build(uint32_t address) const { return SectionWriter(mTypes, address).Build(); }

}  // namespace Orvex
