/*
 * Builds a test's own launcher by copying a program file, swapping a resource in the copy and
 * stamping the copy's checksum. The order matters: the resource commit changes the file's bytes,
 * so a checksum stamped before it would no longer match. A step runs only when the one before it
 * succeeded, and the first failure leaves its reason in error.
 */
#include "launcher/support/win32/BrandedLauncher.h"

#include <filesystem>

#include "launcher/core/win32/ProgramResourceWriter.h"

namespace Orvex::Testing {

bool ReplaceProgramResource(const std::wstring& path, const wchar_t* name, const std::string& bytes,
                            std::string& error) {
  ProgramResourceWriter writer(path);
  return writer.PutOrvexResource(name, bytes, error) && writer.Commit(error);
}

bool StampImageChecksum(const std::wstring& path, std::string& error) { return StampProgramChecksum(path, error); }

std::wstring MakeBrandedLauncher(const std::wstring& program, const std::wstring& folder,
                                 const std::string& trustText, std::string& error) {
  const std::filesystem::path copy = std::filesystem::path(folder) / std::filesystem::path(program).filename();
  std::error_code failure;
  // overwrite_existing lets a second call with the same folder replace the earlier copy; the
  // error_code overload reports failure without throwing.
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing, failure);
  if (failure) {
    error = "the launcher could not be copied: " + failure.message();
    return std::wstring();
  }
  if (!ReplaceProgramResource(copy.wstring(), L"TRUST.INI", trustText, error) ||
      !StampImageChecksum(copy.wstring(), error)) {
    return std::wstring();
  }
  return copy.wstring();
}

}  // namespace Orvex::Testing
