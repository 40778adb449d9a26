#pragma once

// The resources of a program: type, name and language, each an id or a
// name, down to the bytes. Read from a program's resource section and
// built into a new one, laid out as the system's loader searches it.

#include <cstdint>
#include <map>
#include <string>

namespace Orvex {

class ProgramImage;

struct ResourceKey {
  bool mIsName = false;
  uint16_t mId = 0;
  std::u16string mName;

  static ResourceKey Id(uint16_t id) { return ResourceKey{false, id, std::u16string()}; }
  static ResourceKey Named(std::u16string name) { return ResourceKey{true, 0, std::move(name)}; }
  // Names first, in the order of their units, then ids in number order.
  bool operator<(const ResourceKey& other) const;
  bool operator==(const ResourceKey& other) const;
};

struct ResourceData {
  std::string mBytes;
  uint32_t mCodePage = 0;
  bool operator==(const ResourceData& other) const { return mBytes == other.mBytes && mCodePage == other.mCodePage; }
};

class ResourceTree {
 public:
  using Languages = std::map<ResourceKey, ResourceData>;
  using Names = std::map<ResourceKey, Languages>;
  using Types = std::map<ResourceKey, Names>;

  // The program's resources; false with the reason when its resource
  // directory is malformed or points outside the file.
  bool Read(const ProgramImage& image, std::string& error);

  // Adds or replaces one resource.
  void Put(const ResourceKey& type, const ResourceKey& name, uint16_t language, std::string bytes,
           uint32_t codePage = 0);
  // Removes one resource, and its name and type once they hold nothing.
  void Remove(const ResourceKey& type, const ResourceKey& name, uint16_t language);
  const ResourceData* Find(const ResourceKey& type, const ResourceKey& name, uint16_t language) const;
  // The languages of one resource name; null when there is none.
  const Languages* Find(const ResourceKey& type, const ResourceKey& name) const;
  const Types& All() const { return mTypes; }
  bool operator==(const ResourceTree& other) const { return mTypes == other.mTypes; }

  // The resource section's bytes for a section at the relative virtual
  // address: directory tables, data entries, names, then the data.
  std::string Build(uint32_t address) const;

 private:
  Types mTypes;
};

}  // namespace Orvex
