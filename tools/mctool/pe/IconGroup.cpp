/*
 * Converts an .ico file into the group directory and images that a program file stores as
 * resources. ReadIconFile splits the file, IconGroupIds reads the image ids of an existing group,
 * and PlanIconGroup joins both results into an update. Everything happens on strings in memory;
 * the caller applies the update.
 */
#include "tools/mctool/pe/IconGroup.h"

#include <algorithm>

#include "tools/mctool/pe/ImageBytes.h"

namespace Orvex {

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kFileEntrySize = 16;   // .ico: ... size, file offset
constexpr size_t kGroupEntrySize = 14;  // group: ... size, image id

}  // namespace

bool ReadIconFile(const std::string& ico, std::vector<IconImage>& images, std::string& error) {
  images.clear();
  if (ico.size() < kDirectorySize || ImageField(ico, 0, 2) != 0 || ImageField(ico, 2, 2) != 1 ||
      ImageField(ico, 4, 2) == 0) {
    error = "the icon file is no icon (.ico)";
    return false;
  }
  const size_t count = ImageField(ico, 4, 2);
  // The whole entry table must be present before an entry is read: two images need 6 + 2 * 16 = 38
  // bytes.
  if (kDirectorySize + count * kFileEntrySize > ico.size()) {
    error = "the icon file is cut short";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = kDirectorySize + i * kFileEntrySize;
    const uint32_t size = ImageField(ico, entry + 8, 4);
    const uint32_t offset = ImageField(ico, entry + 12, 4);
    if (size == 0 || !ImageSpanFits(offset, size, ico.size())) {
      error = "the icon file is cut short";
      return false;
    }
    // The first eight bytes of an entry are the same in both forms, so they are kept as they are;
    // the size and id are appended when the group is built.
    images.push_back(IconImage{ico.substr(entry, 8), ico.substr(offset, size)});
  }
  return true;
}

std::vector<uint16_t> IconGroupIds(const std::string& group) {
  std::vector<uint16_t> ids;
  if (group.size() < kDirectorySize) return ids;
  const size_t count = ImageField(group, 4, 2);
  // Stops at the last complete entry when the group is shorter than its count claims: 40 bytes
  // with a count of 3 give two ids, as the third entry would end at 48.
  for (size_t i = 0; i < count && kDirectorySize + (i + 1) * kGroupEntrySize <= group.size(); ++i) {
    ids.push_back(uint16_t(ImageField(group, kDirectorySize + i * kGroupEntrySize + 12, 2)));
  }
  return ids;
}

// Reuses the old ids in order so that new images replace old ones, then counts up from the
// highest. Old ids 3 and 7 with three images give 3, 7 and 8.
IconGroupUpdate PlanIconGroup(const std::vector<IconImage>& images, const std::vector<uint16_t>& oldIds) {
  IconGroupUpdate update;
  AppendImageField(update.mGroup, 2, 0);
  AppendImageField(update.mGroup, 2, 1);
  AppendImageField(update.mGroup, 2, uint32_t(images.size()));
  uint16_t next = uint16_t(oldIds.empty() ? 1 : *std::max_element(oldIds.begin(), oldIds.end()) + 1);
  for (size_t i = 0; i < images.size(); ++i) {
    const uint16_t id = i < oldIds.size() ? oldIds[i] : next++;
    update.mGroup += images[i].mEntry;
    AppendImageField(update.mGroup, 4, uint32_t(images[i].mBytes.size()));
    AppendImageField(update.mGroup, 2, id);
    update.mImages.emplace_back(id, images[i].mBytes);
  }
  // Ids left over when there are fewer images than before: old ids 1 to 5 with three images leave
  // 4 and 5.
  if (oldIds.size() > images.size()) update.mUnused.assign(oldIds.begin() + long(images.size()), oldIds.end());
  return update;
}

}  // namespace Orvex
