#include "launcher/support/win32/BrandedLauncher.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/common/Types.h"
#include "launcher/core/ProgramIntegrity.h"

namespace Orvex::Testing {

namespace {

std::string SystemError(const char* what) {
  return std::string(what) + " failed with error " + std::to_string(::GetLastError());
}

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteField(const std::wstring& path, _dword offset, _dword value) {
  std::fstream out(std::filesystem::path(path), std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(std::streamoff(offset));
  const unsigned char field[4] = {_byte(value), _byte(value >> 8), _byte(value >> 16), _byte(value >> 24)};
  out.write(reinterpret_cast<const char*>(field), 4);
  out.flush();
  return bool(out);
}

_dword Field(const std::string& image, size_t offset, size_t width = 4) {
  _dword value = 0;
  for (size_t i = 0; i < width && offset + i < image.size(); ++i) value |= _dword(_byte(image[offset + i])) << (8 * i);
  return value;
}

// The COFF symbol table that MinGW programs carry after their sections'
// raw data: where the header says it is and where the sections end.
struct SymbolTable {
  _dword field = 0;    // file offset of PointerToSymbolTable
  _dword pointer = 0;  // 0: none
  _dword sectionsEnd = 0;
  _dword fileSize = 0;
};

bool FindSymbolTable(const std::string& image, SymbolTable& table) {
  if (image.size() < 0x40 || image.compare(0, 2, "MZ") != 0) return false;
  const _dword header = Field(image, 0x3C);
  if (size_t(header) + 24 > image.size() || image.compare(header, 4, std::string("PE\0\0", 4)) != 0) return false;
  const _dword sections = Field(image, header + 6, 2);
  const _dword table0 = header + 24 + Field(image, header + 20, 2);
  if (size_t(table0) + size_t(sections) * 40 > image.size()) return false;
  table.field = header + 12;
  table.pointer = Field(image, table.field);
  table.fileSize = _dword(image.size());
  table.sectionsEnd = 0;
  for (_dword i = 0; i < sections; ++i) {
    const _dword rawSize = Field(image, table0 + 40 * i + 16);
    const _dword rawPointer = Field(image, table0 + 40 * i + 20);
    if (rawSize != 0) table.sectionsEnd = std::max(table.sectionsEnd, rawPointer + rawSize);
  }
  return true;
}

// Wine's resource update moves the sections after the resources when their
// size changes, but not the symbol table behind them: the header is pointed
// at the table's new place again (debuggers and object tools read it).
bool KeepSymbolTable(const std::wstring& path, const SymbolTable& before, std::string& error) {
  if (before.pointer == 0 || before.pointer < before.sectionsEnd) return true;
  SymbolTable after;
  if (!FindSymbolTable(ReadBytes(path), after)) {
    error = "the updated program has no PE header";
    return false;
  }
  const _dword pointer = after.sectionsEnd + (before.pointer - before.sectionsEnd);
  if (after.pointer == pointer) return true;
  if (after.fileSize - pointer != before.fileSize - before.pointer) {
    error = "the resource update left the symbol table out of place";
    return false;
  }
  if (!WriteField(path, after.field, pointer)) {
    error = "the symbol table's place could not be written";
    return false;
  }
  return true;
}

// A pending resource update, discarded unless committed.
class ResourceUpdate {
 public:
  explicit ResourceUpdate(const std::wstring& path) : mHandle(::BeginUpdateResourceW(path.c_str(), FALSE)) {}
  ~ResourceUpdate() {
    if (mHandle != nullptr) ::EndUpdateResourceW(mHandle, TRUE);
  }
  ResourceUpdate(const ResourceUpdate&) = delete;
  ResourceUpdate& operator=(const ResourceUpdate&) = delete;

  bool IsOpen() const { return mHandle != nullptr; }
  bool Put(const wchar_t* name, const std::string& bytes) {
    return ::UpdateResourceW(mHandle, L"ORVEXRES", name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                             const_cast<char*>(bytes.data()), DWORD(bytes.size())) != FALSE;
  }
  bool Commit() {
    HANDLE handle = mHandle;
    mHandle = nullptr;
    return ::EndUpdateResourceW(handle, FALSE) != FALSE;
  }

 private:
  HANDLE mHandle;
};

}  // namespace

bool ReplaceProgramResource(const std::wstring& path, const wchar_t* name, const std::string& bytes,
                            std::string& error) {
  SymbolTable symbols;
  const bool hasHeader = FindSymbolTable(ReadBytes(path), symbols);
  ResourceUpdate update(path);
  if (!update.IsOpen()) {
    error = SystemError("BeginUpdateResource");
    return false;
  }
  if (!update.Put(name, bytes)) {
    error = SystemError("UpdateResource");
    return false;
  }
  if (!update.Commit()) {
    error = SystemError("EndUpdateResource");
    return false;
  }
  return !hasHeader || KeepSymbolTable(path, symbols, error);
}

bool StampImageChecksum(const std::wstring& path, std::string& error) {
  const std::string image = ReadBytes(path);
  const auto* bytes = reinterpret_cast<const _byte*>(image.data());
  _dword offset = 0;
  if (!ImageChecksumOffset(bytes, _dword(image.size()), offset)) {
    error = "no PE image to stamp";
    return false;
  }
  if (!WriteField(path, offset, ImageChecksum(bytes, _dword(image.size()), offset))) {
    error = "the checksum could not be written";
    return false;
  }
  return true;
}

std::wstring MakeBrandedLauncher(const std::wstring& program, const std::wstring& folder,
                                 const std::string& trustText, std::string& error) {
  const std::filesystem::path copy = std::filesystem::path(folder) / std::filesystem::path(program).filename();
  std::error_code failure;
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
