#pragma once

// A program icon group replaced by the images of an .ico file: the group
// keeps its old image ids where it can, new images get ids above every old
// one, and the old images the new icon does not need go.

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

struct IconImage {
  std::string mEntry;  // the first 8 bytes of its directory entry (size, colours, planes, bits)
  std::string mBytes;
};

// The images of an .ico file; false with the reason when it is no icon.
bool ReadIconFile(const std::string& ico, std::vector<IconImage>& images, std::string& error);

// The image ids an icon group resource lists.
std::vector<uint16_t> IconGroupIds(const std::string& group);

struct IconGroupUpdate {
  std::vector<std::pair<uint16_t, std::string>> mImages;  // id, image bytes
  std::vector<uint16_t> mUnused;                          // old image ids that go
  std::string mGroup;                                     // the new group resource
};

IconGroupUpdate PlanIconGroup(const std::vector<IconImage>& images, const std::vector<uint16_t>& oldIds);

}  // namespace Orvex
