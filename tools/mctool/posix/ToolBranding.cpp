#include "tools/mctool/ToolBranding.h"

namespace Orvex {

bool ToolCanBrand() { return false; }

bool BrandProgramFile(const std::u16string&, const BrandContents&, std::string& error) {
  error = "branding needs the Windows build of mctool (run it under Wine)";
  return false;
}

}  // namespace Orvex
