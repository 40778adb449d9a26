#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/DigestText.h"
#include "engine/platform/FileDigest.h"
#include "engine/storage/Compression.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

namespace {

namespace fs = std::filesystem;

// The digest the launcher computes of the file on disk.
std::string DigestTextOf(const std::u16string& path) {
  const String text = DigestToText(FileDigest(path.c_str()));
  return ToolUtf8(std::u16string(text.Str(), text.Length()));
}

// Written whole beside the target and moved into place, so that a site
// serving DIR never hands out half a file.
bool Publish(const fs::path& path, const void* data, size_t size, std::string& error) {
  ToolOutputFile file;
  return file.Open(path.u16string(), error) && file.Write(data, static_cast<_dword>(size)) && file.Commit(error);
}

bool PrepareFolder(const std::u16string& folder, std::string& error) {
  std::error_code code;
  fs::create_directories(fs::path(folder), code);
  if (fs::is_directory(fs::path(folder), code)) return true;
  error = "cannot make the folder '" + ToolUtf8(folder) + "'";
  return false;
}

// A Windows program or library starts with "MZ" and names a "PE" header.
bool IsWindowsImage(const std::vector<_byte>& data) {
  if (data.size() < 0x40 || data[0] != 'M' || data[1] != 'Z') return false;
  const size_t header = data[0x3C] | data[0x3D] << 8 | data[0x3E] << 16 | size_t(data[0x3F]) << 24;
  return header + 4 <= data.size() && data[header] == 'P' && data[header + 1] == 'E' && data[header + 2] == 0 &&
         data[header + 3] == 0;
}

bool ReadImage(const std::u16string& path, std::vector<_byte>& data, std::string& error) {
  if (!ReadToolFile(path, data, error)) return false;
  if (IsWindowsImage(data)) return true;
  error = "'" + ToolUtf8(path) + "' is not a Windows program or library";
  return false;
}

}  // namespace

// mctool publish BUILD.exe DIR: the build as DIR/<its name>, then its digest
// text as DIR/<its name>.md5 (exactly 32 characters, no line break), the
// pair the self-upgrade reads. The build goes first: a player who sees the
// new digest always finds the new build beside it.
int RunPublishCommand(const ToolArguments& arguments) {
  if (arguments.size() != 2) return ToolUsageError(*FindToolCommand(u"publish"));
  std::string error;
  std::vector<_byte> build;
  if (!ReadImage(arguments[0], build, error) || !PrepareFolder(arguments[1], error)) {
    return ToolError(kToolFailed, error);
  }
  const fs::path target = fs::path(arguments[1]) / fs::path(arguments[0]).filename();
  const std::string digest = DigestTextOf(arguments[0]);
  fs::path digestFile = target;
  digestFile += ".md5";
  if (!Publish(target, build.data(), build.size(), error) || !Publish(digestFile, digest.data(), digest.size(), error)) {
    return ToolError(kToolFailed, error);
  }
  std::printf("%s %s\n", ToolUtf8(target.u16string()).c_str(), digest.c_str());
  return kToolOk;
}

// mctool publish-loader LOADER DIR [--compress]: the loader as DIR/<its
// name> (with --compress its compressed form as DIR/<its name>.z instead),
// the digest text of the plain loader as DIR/<its name>.md5 (what the game
// page announces), and an empty revocation list DIR/revocation.list when
// there is none yet; an existing list is never replaced.
int RunPublishLoaderCommand(const ToolArguments& arguments) {
  const ToolCommand& self = *FindToolCommand(u"publish-loader");
  const bool compress = arguments.size() == 3 && arguments[2] == u"--compress";
  if (arguments.size() != 2 && !compress) return ToolUsageError(self);
  std::string error;
  std::vector<_byte> loader;
  if (!ReadImage(arguments[0], loader, error) || !PrepareFolder(arguments[1], error)) {
    return ToolError(kToolFailed, error);
  }
  fs::path target = fs::path(arguments[1]) / fs::path(arguments[0]).filename();
  const std::string digest = DigestTextOf(arguments[0]);
  fs::path digestFile = target;
  digestFile += ".md5";

  CompressionOutput packed;
  if (compress && !CompressBuffer(loader.data(), static_cast<_dword>(loader.size()), kCompress7z, packed)) {
    return ToolError(kToolFailed, "compressing '" + ToolUtf8(arguments[0]) + "' failed");
  }
  if (compress) target += ".z";
  const bool written = compress ? Publish(target, packed.Data(), packed.Size(), error)
                                : Publish(target, loader.data(), loader.size(), error);
  if (!written || !Publish(digestFile, digest.data(), digest.size(), error)) return ToolError(kToolFailed, error);

  const fs::path revocation = fs::path(arguments[1]) / "revocation.list";
  std::error_code code;
  if (!fs::exists(revocation, code) && !Publish(revocation, "", 0, error)) return ToolError(kToolFailed, error);
  std::printf("%s %s\n", ToolUtf8(target.u16string()).c_str(), digest.c_str());
  return kToolOk;
}

}  // namespace Orvex
