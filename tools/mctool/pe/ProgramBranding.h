#pragma once

// mctool brand without the system's resource update: the program's bytes
// read, its resources changed and a whole new image written.

#include <string>

#include "tools/mctool/ToolBranding.h"

namespace Orvex {

struct BrandedProgram {
  std::string mBytes;
  bool mSignatureDropped = false;  // IN was signed; the copy carries no signature
};

// The program's bytes with the contents as its "ORVEXRES" resources in the
// neutral language (replacing those of the same names) and the .ico, if
// any, as its icon group 101; false with the reason.
bool BrandProgramImage(const std::string& program, const BrandContents& contents, BrandedProgram& branded,
                       std::string& error);

}  // namespace Orvex
