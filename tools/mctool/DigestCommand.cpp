#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/platform/DigestText.h"
#include "engine/platform/FileDigest.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

// mctool digest FILE: the engine's digest text of the file and nothing else.
int RunDigestCommand(const ToolArguments& arguments) {
  if (arguments.size() != 1) {
    return ToolUsageError(*FindToolCommand(u"digest"));
  }
  const std::u16string& path = arguments[0];
  std::error_code code;
  if (!std::filesystem::is_regular_file(std::filesystem::path(path), code)) {
    return ToolError(kToolFailed, "cannot read '" + ToolUtf8(path) + "': no such file");
  }
  // A file that cannot be read gives the zero digest.
  const Digest digest = FileDigest(path.c_str());
  if (digest.IsZero()) {
    return ToolError(kToolFailed, "cannot read '" + ToolUtf8(path) + "'");
  }
  const String text = DigestToText(digest);
  std::printf("%s\n", ToolUtf8(std::u16string(text.Str(), text.Length())).c_str());
  return std::fflush(stdout) == 0 ? kToolOk : kToolFailed;
}

}  // namespace Orvex
