#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/storage/ArchiveName.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolArchive.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

namespace {

// Every item into the folder, each under its name; a name that would leave
// the folder stops the work before anything is written for it.
bool UnpackInto(ToolArchive& archive, const std::filesystem::path& folder, std::string& error) {
  std::vector<_byte> bytes;
  for (const ToolArchive::Item& item : archive.Items()) {
    if (!IsContainedName(item.mName.c_str())) {
      error = "item '" + ToolUtf8(item.mName) + "' would leave the folder";
      return false;
    }
    if (!archive.Read(item, bytes)) {
      error = "cannot read item '" + ToolUtf8(item.mName) + "'";
      return false;
    }
    std::u16string relative = item.mName;
    std::replace(relative.begin(), relative.end(), u'\\', u'/');
    const std::filesystem::path target = folder / std::filesystem::path(relative);
    std::error_code code;
    std::filesystem::create_directories(target.parent_path(), code);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (code || !out) {
      error = "cannot write '" + ToolUtf8(target.u16string()) + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

// mctool unpack ARCHIVE DIR: the items of a hash archive, zip file or
// memory image as files under DIR (made whole beside it, then put in
// place). DIR must not exist yet, or be empty.
int RunUnpackCommand(const ToolArguments& arguments) {
  if (arguments.size() != 2) return ToolUsageError(*FindToolCommand(u"unpack"));
  const std::filesystem::path folder(arguments[1]);
  std::error_code code;
  if (std::filesystem::exists(folder, code) &&
      !(std::filesystem::is_directory(folder, code) && std::filesystem::is_empty(folder, code))) {
    return ToolError(kToolFailed, "'" + ToolUtf8(arguments[1]) + "' exists and is not an empty folder");
  }
  std::string error;
  ToolArchive archive;
  if (!archive.Open(arguments[0], error)) return ToolError(kToolFailed, error);
  std::filesystem::path temporary = folder;
  temporary += u".mctool-tmp";
  std::filesystem::remove_all(temporary, code);
  bool done = std::filesystem::create_directories(temporary, code) && UnpackInto(archive, temporary, error);
  if (done) {
    std::filesystem::remove(folder, code);  // an empty folder makes way
    std::filesystem::rename(temporary, folder, code);
    done = !code;
    if (!done) error = "cannot write '" + ToolUtf8(arguments[1]) + "': " + code.message();
  }
  if (!done) {
    std::filesystem::remove_all(temporary, code);
    return ToolError(kToolFailed, error.empty() ? "cannot write '" + ToolUtf8(arguments[1]) + "'" : error);
  }
  return kToolOk;
}

}  // namespace Orvex
