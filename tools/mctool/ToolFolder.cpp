/*
 * Walks a folder tree and collects its regular files under names relative to the root. Sorting at
 * the end makes the result independent of the order in which the file system lists them.
 */
#include "tools/mctool/ToolFolder.h"

#include <algorithm>
#include <system_error>

#include "tools/mctool/ToolText.h"

namespace Orvex {

bool ListToolFolder(const std::u16string& folder, std::vector<ToolFolderFile>& files, std::string& error) {
  const std::filesystem::path root(folder);
  std::error_code code;
  if (!std::filesystem::is_directory(root, code)) {
    error = "cannot read folder '" + ToolUtf8(folder) + "': no such folder";
    return false;
  }
  files.clear();
  std::filesystem::recursive_directory_iterator it(root, code), end;
  for (; !code && it != end; it.increment(code)) {
    if (!it->is_regular_file(code)) continue;
    std::u16string name = std::filesystem::relative(it->path(), root, code).generic_u16string();
    // generic_u16string puts '/' between parts on every platform, so one replacement is enough:
    // "ui/bg.png" becomes "ui\bg.png".
    std::replace(name.begin(), name.end(), u'/', u'\\');
    files.push_back(ToolFolderFile{name, it->path()});
  }
  // A failed step ends the loop with code still set, which tells a broken walk from a finished
  // one.
  if (code) {
    error = "cannot read folder '" + ToolUtf8(folder) + "': " + code.message();
    return false;
  }
  std::sort(files.begin(), files.end(),
            [](const ToolFolderFile& a, const ToolFolderFile& b) { return a.mName < b.mName; });
  return true;
}

}  // namespace Orvex
