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

// Whether this build can write program resources (the native one cannot).
bool ToolCanBrand();

// Puts the contents into the program file at path (replacing resources of
// the same names) and stamps its image checksum; false with the reason.
bool BrandProgramFile(const std::u16string& path, const BrandContents& contents, std::string& error);

}  // namespace Orvex
