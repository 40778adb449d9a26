/*
 * Builds a hash archive from a folder in a temporary file beside the target, and renames it over
 * the target only when every file is in. The command checks the arguments, the file count and the
 * target before packing starts, so these refusals leave no temporary file behind. A later failure
 * removes it and leaves the target as it was.
 */
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/Md5.h"
#include "engine/storage/HashArchive.h"
#include "engine/storage/HashArchiveFormat.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolFolder.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

namespace {

// Every file of the folder into a new hash archive at `path`; each item's
// checksum is the digest of its bytes.
bool PackFolder(const std::vector<ToolFolderFile>& files, const std::u16string& path, std::string& error) {
  HashArchive archive(_null, u"");
  // The archive is created for a fixed number of items, so the folder has to be listed in full
  // beforehand.
  if (!archive.Create(path.c_str(), _dword(files.size()))) {
    error = "cannot write '" + ToolUtf8(path) + "'";
    return false;
  }
  std::vector<_byte> bytes;
  for (const ToolFolderFile& file : files) {
    if (!ReadToolFile(file.mPath.u16string(), bytes, error)) return false;
    const _dword size = _dword(bytes.size());
    if (!archive.WriteItem(file.mName.c_str(), bytes.data(), size, Md5Stream(bytes.data(), size))) {
      error = "cannot write '" + ToolUtf8(file.mName) + "' into '" + ToolUtf8(path) + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

// mctool pack DIR ARCHIVE: a hash archive of every file under DIR, named
// by its path inside DIR.
int RunPackCommand(const ToolArguments& arguments) {
  if (arguments.size() != 2) return ToolUsageError(*FindToolCommand(u"pack"));
  const std::u16string& folder = arguments[0];
  const std::u16string& archivePath = arguments[1];
  std::string error;
  std::vector<ToolFolderFile> files;
  if (!ListToolFolder(folder, files, error)) return ToolError(kToolFailed, error);
  if (files.size() > HashArchiveFormat::kMaxItemCount) {
    return ToolError(kToolFailed, "'" + ToolUtf8(folder) + "' holds " + std::to_string(files.size()) +
                                      " files; a hash archive holds at most 65536");
  }
  std::error_code code;
  // Found here, a directory at the target costs nothing; otherwise it would show only at the
  // rename, after all the packing.
  if (std::filesystem::is_directory(std::filesystem::path(archivePath), code)) {
    return ToolError(kToolFailed, "cannot write '" + ToolUtf8(archivePath) + "': it is a directory");
  }
  const std::u16string temporary = archivePath + u".mctool-tmp";
  const bool packed = PackFolder(files, temporary, error);
  // The archive object is local to PackFolder and thus already destroyed when its file is renamed.
  if (packed) std::filesystem::rename(std::filesystem::path(temporary), std::filesystem::path(archivePath), code);
  if (!packed || code) {
    // This call overwrites code, so the message below is chosen by packed alone.
    std::filesystem::remove(std::filesystem::path(temporary), code);
    return ToolError(kToolFailed, packed ? "cannot write '" + ToolUtf8(archivePath) + "'" : error);
  }
  return kToolOk;
}

}  // namespace Orvex
