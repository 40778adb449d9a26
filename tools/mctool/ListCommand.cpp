#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/DigestText.h"
#include "engine/platform/Md5.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolArchive.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

// mctool ls ARCHIVE: one line per item, sorted by name: the digest text of
// its bytes, its length and its name.
int RunListCommand(const ToolArguments& arguments) {
  if (arguments.size() != 1) return ToolUsageError(*FindToolCommand(u"ls"));
  std::string error;
  ToolArchive archive;
  if (!archive.Open(arguments[0], error)) return ToolError(kToolFailed, error);
  std::vector<_byte> bytes;
  for (const ToolArchive::Item& item : archive.Items()) {
    if (!archive.Read(item, bytes)) return ToolError(kToolFailed, "cannot read item '" + ToolUtf8(item.mName) + "'");
    const String digest = DigestToText(Md5Stream(bytes.data(), _dword(bytes.size())));
    std::printf("%s %10u %s\n", ToolUtf8(std::u16string(digest.Str(), digest.Length())).c_str(),
                unsigned(bytes.size()), ToolUtf8(item.mName).c_str());
  }
  return std::fflush(stdout) == 0 ? kToolOk : kToolFailed;
}

}  // namespace Orvex
