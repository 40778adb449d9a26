/*
 * Builds a resource manifest from a folder and, on request, a package of the same bytes with its
 * chunk list. The folder listing drives one pass in which each file is read whole, appended to the
 * package and the chunk list, and entered in the manifest with its size, offset and MD5 value.
 * Package, chunk list and manifest are all written under temporary names first. They are put in
 * place only after every one of them was written, the manifest last.
 */
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/common/Path.h"
#include "engine/platform/Md5.h"
#include "engine/storage/ChunkList.h"
#include "engine/storage/ManifestContents.h"
#include "engine/storage/ResourceManifest.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolFolder.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

namespace {

struct ManifestOptions {
  std::u16string mFolder;
  std::u16string mOut;
  std::u16string mPackage;  // empty: no package
  bool mBinary = false;
};

// Options may stand before, between or after the two positional arguments, whose own order decides
// which is DIR and which is OUT. A repeated --package keeps the last value.
bool ParseOptions(const ToolArguments& arguments, ManifestOptions& options) {
  std::vector<std::u16string> positional;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == u"--binary") {
      // A --package with nothing after it fails this branch's successor and falls to the "--"
      // test, so it is rejected like an unknown option.
      options.mBinary = true;
    } else if (arguments[i] == u"--package" && i + 1 < arguments.size()) {
      options.mPackage = arguments[++i];
    } else if (arguments[i].rfind(u"--", 0) == 0) {
      return false;
    } else {
      positional.push_back(arguments[i]);
    }
  }
  if (positional.size() != 2) return false;
  options.mFolder = positional[0];
  options.mOut = positional[1];
  return true;
}

// One entry per file; with a package, the files go into it one after another.
bool Describe(const ManifestOptions& options, const std::vector<ToolFolderFile>& files, ResourceManifest& manifest,
              ToolOutputFile* package, ChunkList& chunks, std::string& error) {
  const String packageName = PathFileName(options.mPackage.c_str());
  std::vector<_byte> bytes;
  // Running end of the package and thus the offset of the next file: sizes 100, 0 and 50 give
  // offsets 0, 100 and 100, and leave 150 here.
  _qword offset = 0;
  for (const ToolFolderFile& file : files) {
    if (!IsManifestName(file.mName.c_str())) {
      error = "'" + ToolUtf8(file.mName) + "' cannot be named in a manifest";
      return false;
    }
    if (!ReadToolFile(file.mPath.u16string(), bytes, error)) return false;
    const _dword size = _dword(bytes.size());
    // Stays -1 when there is no package, so the entry records no offset.
    _long at = -1;
    if (package != nullptr) {
      // Checked before writing, so that each offset fits the signed _long of the entry.
      if (offset + size > 0x7FFFFFFFu) {
        error = "the package would pass 2 GiB";
        return false;
      }
      if (!package->Write(bytes.data(), size)) {
        error = "cannot write '" + ToolUtf8(options.mPackage) + "'";
        return false;
      }
      // Must receive the same bytes in the same order as the package, since the list describes the
      // package's chunks.
      chunks.Append(bytes.data(), size);
      at = _long(offset);
      offset += size;
    }
    manifest.SetEntry(file.mName.c_str(), size, at, Md5Stream(bytes.data(), size),
                      package != nullptr ? StringPtr(packageName) : StringPtr());
  }
  return true;
}

// PACKAGE.chunks beside the package, through a temporary file.
bool WriteChunkList(const std::u16string& package, ChunkList& chunks, ToolOutputFile& out, std::string& error) {
  chunks.Finish();
  ByteBuffer bytes;
  const std::u16string path = package + u".chunks";
  if (!chunks.Encode(bytes) || !out.Open(path, error) || !out.Write(bytes.Data(), bytes.Size())) {
    // Open gives its own reason; Encode and Write give none.
    if (error.empty()) error = "cannot write '" + ToolUtf8(path) + "'";
    return false;
  }
  return true;
}

}  // namespace

// mctool manifest DIR OUT [--binary] [--package FILE]: a manifest of the
// files under DIR (text form, or binary); with a package, the files are
// also written one after another into FILE and their offsets recorded, and
// FILE.chunks lists the digest of each of its 64 KiB chunks (ChunkList).
int RunManifestCommand(const ToolArguments& arguments) {
  ManifestOptions options;
  if (!ParseOptions(arguments, options)) return ToolUsageError(*FindToolCommand(u"manifest"));
  std::string error;
  std::vector<ToolFolderFile> files;
  if (!ListToolFolder(options.mFolder, files, error)) return ToolError(kToolFailed, error);
  ToolOutputFile package;
  if (!options.mPackage.empty() && !package.Open(options.mPackage, error)) return ToolError(kToolFailed, error);
  ResourceManifest manifest;
  ChunkList chunks;
  // Lives here, not in WriteChunkList, because it stays uncommitted until the manifest is saved
  // too.
  ToolOutputFile chunkFile;
  if (!Describe(options, files, manifest, options.mPackage.empty() ? nullptr : &package, chunks, error) ||
      (!options.mPackage.empty() && !WriteChunkList(options.mPackage, chunks, chunkFile, error))) {
    return ToolError(kToolFailed, error);
  }
  const std::u16string temporary = options.mOut + u".mctool-tmp";
  const bool saved = options.mBinary ? manifest.SaveBinary(temporary.c_str()) : manifest.SaveText(temporary.c_str());
  std::error_code code;
  // The rename comes last, so a new OUT appears only once the package and list it refers to are in
  // place.
  if (saved && (options.mPackage.empty() || (package.Commit(error) && chunkFile.Commit(error)))) {
    std::filesystem::rename(std::filesystem::path(temporary), std::filesystem::path(options.mOut), code);
    if (!code) return kToolOk;
  }
  // Also reached when the save itself failed; the result in code is ignored, as the error to
  // report is already settled.
  std::filesystem::remove(std::filesystem::path(temporary), code);
  return ToolError(kToolFailed, error.empty() ? "cannot write '" + ToolUtf8(options.mOut) + "'" : error);
}

}  // namespace Orvex
