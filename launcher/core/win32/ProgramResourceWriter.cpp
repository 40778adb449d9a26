/*
 * Edits the resources of a PE program file and mends the header fields that depend on its layout
 * and bytes. The constructor opens an update, Put queues changes, and Commit writes them and then
 * points the header at the moved symbol table; an update that was not committed is dropped by the
 * destructor. StampProgramChecksum comes last, since a later write would change the bytes it
 * summed.
 */
#include "launcher/core/win32/ProgramResourceWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/common/Types.h"
#include "launcher/core/ProgramIntegrity.h"

namespace Orvex {

namespace {

std::string SystemError(const char* what, DWORD code) {
  return std::string(what) + " failed with error " + std::to_string(code);
}

// A file that cannot be opened gives an empty string, which FindSymbolTable rejects as too short.
std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Overwrites four bytes in place, low byte first as PE headers store them: 0x00012345 becomes 45
// 23 01 00. Opening for both reading and writing keeps the rest of the file, where writing alone
// would empty it. The flush comes before the state is tested so that a failed write shows.
bool WriteField(const std::wstring& path, _dword offset, _dword value) {
  std::fstream out(std::filesystem::path(path), std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(std::streamoff(offset));
  const unsigned char field[4] = {_byte(value), _byte(value >> 8), _byte(value >> 16), _byte(value >> 24)};
  out.write(reinterpret_cast<const char*>(field), 4);
  out.flush();
  return bool(out);
}

// Reads a low-byte-first number: bytes 34 12 with width 2 give 0x1234. Bytes past the end of the
// image count as zero.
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

// Offset 0x3C holds the PE header's place; the signature and file header there take 24 bytes,
// followed by the optional header and 40 bytes for each section. With the header at 0x80 and an
// optional header of 0xE0 bytes, the section table starts at 0x178.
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
    // Sections without raw data take no room in the file and are skipped. The furthest end counts,
    // whatever order the sections are listed in.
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
  // The distance from the sections' end is kept: a table at 0x5200 behind sections ending at
  // 0x5000 is expected at 0x5A00 once they end at 0x5800.
  const _dword pointer = after.sectionsEnd + (before.pointer - before.sectionsEnd);
  if (after.pointer == pointer) return true;
  // As many bytes must follow the table as before the update; otherwise it did not move as one
  // block with the end of the file, and the computed place would be wrong.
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

}  // namespace

// Members are initialized in the order of their declaration, so mOpenError takes the error
// straight after the open, before another call can replace it.
ProgramResourceWriter::ProgramResourceWriter(const std::wstring& path)
    : mPath(path), mHandle(::BeginUpdateResourceW(path.c_str(), FALSE)), mOpenError(mHandle ? 0 : ::GetLastError()) {}

ProgramResourceWriter::~ProgramResourceWriter() {
  if (mHandle != nullptr) ::EndUpdateResourceW(mHandle, TRUE);
}

bool ProgramResourceWriter::IsOpen(std::string& error) const {
  if (mHandle != nullptr) return true;
  error = SystemError("BeginUpdateResource", mOpenError);
  return false;
}

bool ProgramResourceWriter::Put(const wchar_t* type, const wchar_t* name, WORD language, const void* data,
                                DWORD size, std::string& error) {
  if (!IsOpen(error)) return false;
  // Windows holds the change in memory until the update is ended, so success here does not mean
  // that the file has changed.
  if (::UpdateResourceW(mHandle, type, name, language, const_cast<void*>(data), size)) return true;
  error = SystemError("UpdateResource", ::GetLastError());
  return false;
}

bool ProgramResourceWriter::PutOrvexResource(const wchar_t* name, const std::string& bytes, std::string& error) {
  return Put(L"ORVEXRES", name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), bytes.data(), DWORD(bytes.size()),
             error);
}

bool ProgramResourceWriter::Commit(std::string& error) {
  if (!IsOpen(error)) return false;
  SymbolTable symbols;
  // The old layout has to be read before the update ends, because the file is rewritten then. A
  // file without a readable header skips the symbol table step.
  const bool hasHeader = FindSymbolTable(ReadBytes(mPath), symbols);
  HANDLE handle = mHandle;
  // Given up before the call, so that the destructor does not end the same update again, even when
  // this one fails.
  mHandle = nullptr;
  if (!::EndUpdateResourceW(handle, FALSE)) {
    error = SystemError("EndUpdateResource", ::GetLastError());
    return false;
  }
  return !hasHeader || KeepSymbolTable(mPath, symbols, error);
}

bool StampProgramChecksum(const std::wstring& path, std::string& error) {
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

}  // namespace Orvex
