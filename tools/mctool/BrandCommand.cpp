/*
 * Builds a branded copy of a launcher program out of the operator's own files. RunBrandCommand
 * reads the program, the images, the script, the trust settings and the icon into memory before it
 * opens the output, so an unreadable input ends the command early. The program bytes then go into
 * the temporary copy kept by ToolOutputFile, BrandProgramFile changes that copy through its path,
 * and Commit puts it in place last. Helpers report failure as false plus a text in `error`, which
 * the command turns into an exit code.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/mctool/Commands.h"
#include "tools/mctool/ToolBranding.h"
#include "tools/mctool/ToolFiles.h"
#include "tools/mctool/ToolText.h"

namespace Orvex {

namespace {

// The skin images the launcher decodes.
const char* const kImageExtensions[] = {".png", ".bmp", ".jpg", ".jpeg", ".gif"};

// Changes only a to z, by subtracting 32: "logo.png" gives "LOGO.PNG", while digits and accented
// letters stay as they are.
std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  }
  return text;
}

// Both sides pass through Upper, so "A.PNG" and "a.png" count alike. A file without an extension
// compares as empty text and matches nothing.
bool IsImage(const std::filesystem::path& file) {
  const std::u16string extension = Upper(file.extension().u16string());
  for (const char* image : kImageExtensions) {
    if (extension == Upper(ToolText(image))) return true;
  }
  return false;
}

bool ReadWhole(const std::u16string& path, std::string& bytes, std::string& error) {
  std::vector<_byte> data;
  if (!ReadToolFile(path, data, error)) return false;
  bytes.assign(data.begin(), data.end());
  return true;
}

// An empty string means that the option was not given. After a successful ParseOptions only mIcon
// can still be empty.
struct BrandOptions {
  std::u16string mIn;
  std::u16string mOut;
  std::u16string mSkin;
  std::u16string mScript;
  std::u16string mTrust;
  std::u16string mIcon;
};

// Takes IN and OUT by position, then name and value pairs in any order. `options` may be partly
// filled when this returns false.
bool ParseOptions(const ToolArguments& arguments, BrandOptions& options) {
  // rfind with position 0 is a starts-with test: an option in the place of IN or OUT is refused
  // instead of being taken for a file name.
  if (arguments.size() < 2 || arguments[0].rfind(u"--", 0) == 0 || arguments[1].rfind(u"--", 0) == 0) return false;
  options.mIn = arguments[0];
  options.mOut = arguments[1];
  for (size_t i = 2; i < arguments.size(); i += 2) {
    // A trailing name without a value fails here. Empty values are refused too, since empty stands
    // for "not given".
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return false;
    std::u16string* value = arguments[i] == u"--skin"     ? &options.mSkin
                            : arguments[i] == u"--script" ? &options.mScript
                            : arguments[i] == u"--trust"  ? &options.mTrust
                            : arguments[i] == u"--icon"   ? &options.mIcon
                                                          : nullptr;
    // Refuses an unknown option, and also one given twice: its field is no longer empty the second
    // time.
    if (value == nullptr || !value->empty()) return false;
    *value = arguments[i + 1];
  }
  return !options.mSkin.empty() && !options.mScript.empty() && !options.mTrust.empty();
}

// Every image file of the folder (not its subfolders) as a resource named
// after it in upper case, in name order.
bool ReadSkin(const std::u16string& folder, std::vector<BrandResource>& resources, std::string& error) {
  std::error_code code;
  if (!std::filesystem::is_directory(std::filesystem::path(folder), code)) {
    error = "no skin folder '" + ToolUtf8(folder) + "'";
    return false;
  }
  std::vector<std::filesystem::path> images;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder), code)) {
    if (entry.is_regular_file(code) && IsImage(entry.path())) images.push_back(entry.path());
  }
  if (code) {
    error = "cannot list the skin folder '" + ToolUtf8(folder) + "': " + code.message();
    return false;
  }
  if (images.empty()) {
    error = "the skin folder '" + ToolUtf8(folder) + "' holds no image (.png .bmp .jpg .jpeg .gif)";
    return false;
  }
  // Directory iteration has no fixed order; sorting gives the same folder the same resource order
  // on each run.
  std::sort(images.begin(), images.end());
  for (const std::filesystem::path& image : images) {
    BrandResource resource{Upper(image.filename().u16string()), std::string()};
    if (!ReadWhole(image.u16string(), resource.mBytes, error)) return false;
    resources.push_back(std::move(resource));
  }
  return true;
}

// Compares the files themselves, not the spelling of the paths, so "a.exe" and "./a.exe" match. An
// error, such as an OUT that does not exist yet, gives false and lets the command go on.
bool SameFile(const std::u16string& a, const std::u16string& b) {
  std::error_code code;
  return std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), code);
}

}  // namespace

// mctool brand IN.exe OUT.exe --skin DIR --script launcher.lua --trust
// TRUST.ini [--icon ICON.ico]: a copy of the launcher carrying the
// operator's skin images, default script and trust settings (and program
// icon), written whole: IN never changes, OUT only once the copy is done.
int RunBrandCommand(const ToolArguments& arguments) {
  const ToolCommand& self = *FindToolCommand(u"brand");
  BrandOptions options;
  if (!ParseOptions(arguments, options)) return ToolUsageError(self);
  if (SameFile(options.mIn, options.mOut)) {
    return ToolError(kToolUsage, "OUT must be another file than IN: IN never changes");
  }
  std::string error;
  std::string program;
  if (!ReadWhole(options.mIn, program, error)) return ToolError(kToolFailed, error);
  // Windows programs start with the letters MZ. A file shorter than two bytes fails the comparison
  // as well.
  if (program.compare(0, 2, "MZ") != 0) {
    return ToolError(kToolFailed, "'" + ToolUtf8(options.mIn) + "' is no Windows program");
  }
  BrandContents contents;
  if (!ReadSkin(options.mSkin, contents.mResources, error)) return ToolError(kToolFailed, error);
  BrandResource script{u"LAUNCHER.LUA", std::string()};
  BrandResource trust{u"TRUST.INI", std::string()};
  // The chain stops at the first file that cannot be read, so `error` names that one. The icon is
  // read only when it was given.
  if (!ReadWhole(options.mScript, script.mBytes, error) || !ReadWhole(options.mTrust, trust.mBytes, error) ||
      (!options.mIcon.empty() && !ReadWhole(options.mIcon, contents.mIcon, error))) {
    return ToolError(kToolFailed, error);
  }
  contents.mResources.push_back(std::move(script));
  contents.mResources.push_back(std::move(trust));
  // The copy is branded under its temporary name and moved into place.
  ToolOutputFile out;
  if (!out.Open(options.mOut, error)) return ToolError(kToolFailed, error);
  std::u16string copy;
  // FinishWriting hands back the path of the temporary file in `copy`, which BrandProgramFile
  // needs. A failed Write sets no text, hence the fallback message below.
  if (!out.Write(program.data(), _dword(program.size())) || !out.FinishWriting(copy, error)) {
    return ToolError(kToolFailed, error.empty() ? "cannot write '" + ToolUtf8(options.mOut) + "'" : error);
  }
  if (!BrandProgramFile(copy, contents, error)) {
    return ToolError(kToolFailed, "cannot brand '" + ToolUtf8(options.mOut) + "': " + error);
  }
  if (!out.Commit(error)) return ToolError(kToolFailed, error);
  // The count includes the script and the trust settings: three images print as 5 resources.
  std::printf("%s: %zu resource(s)%s\n", ToolUtf8(options.mOut).c_str(), contents.mResources.size(),
              contents.mIcon.empty() ? "" : ", program icon");
  return kToolOk;
}

}  // namespace Orvex
