#pragma once

#include <string>
#include <vector>

namespace Orvex {

// What mctool brand puts into a copy of the launcher.
struct BrandResource {
  std::u16string mName;  // the "ORVEXRES" resource name, e.g. "BG.PNG"
  std::string mBytes;
};

struct BrandContents {
  std::vector<BrandResource> mResources;
  std::string mIcon;  // an .ico file for the program icon 101; empty: keep the icon
};

// Puts the contents into the program file at path (replacing resources of
// the same names) and stamps its image checksum; false with the reason. The
// Windows build goes through the system's resource update, the native one
// rewrites the file whole.
bool BrandProgramFile(const std::u16string& path, const BrandContents& contents, std::string& error);

}  // namespace Orvex
