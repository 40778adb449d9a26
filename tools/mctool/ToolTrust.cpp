#include "tools/mctool/ToolTrust.h"

#include "engine/platform/WebTrust.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

bool TrustCaFile(const std::u16string& path) {
  if (WebTrust::LoadCertificates(path.c_str())) return true;
  ToolError(kToolFailed, "no CA certificates (PEM) in '" + ToolUtf8(path) + "'");
  return false;
}

}  // namespace Orvex
