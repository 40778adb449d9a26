/*
 * Reads input files in pieces and writes output so that it appears under its final name only when
 * complete. ReadToolFile drives ToolInputFile until a read yields nothing. An output file goes
 * through Open, Write and Commit, with FinishWriting before Commit when the caller wants to change
 * the closed temporary file. The destructors clean up: an uncommitted output and a
 * ToolTemporaryFile's file are both removed.
 */
#include "tools/mctool/ToolFiles.h"

#include <random>
#include <system_error>

#include "tools/mctool/ToolText.h"

namespace Orvex {

namespace {

std::string Quoted(const std::u16string& path) { return "'" + ToolUtf8(path) + "'"; }

}  // namespace

bool ReadToolFile(const std::u16string& path, std::vector<_byte>& data, std::string& error) {
  ToolInputFile in;
  if (!in.Open(path, error)) {
    return false;
  }
  data.clear();
  _byte piece[65536];
  for (;;) {
    _dword got = 0;
    if (!in.Read(piece, sizeof(piece), got)) {
      error = "cannot read " + Quoted(path);
      return false;
    }
    if (got == 0) {
      return true;
    }
    // Checked before the insert, so data never holds more than 2147483646 bytes, one less than the
    // largest signed 32-bit value.
    if (data.size() + got > 0x7FFFFFFEu) {
      error = Quoted(path) + " is too large";
      return false;
    }
    data.insert(data.end(), piece, piece + got);
  }
}

bool ToolInputFile::Open(const std::u16string& path, std::string& error) {
  const std::filesystem::path name(path);
  std::error_code code;
  if (!std::filesystem::is_regular_file(name, code)) {
    // A path that exists but is, say, a folder gets its own message; a failed query is reported
    // like a missing file.
    error = code || !std::filesystem::exists(name, code) ? "cannot open " + Quoted(path) + ": no such file"
                                                         : Quoted(path) + " is not a file";
    return false;
  }
  mStream.open(name, std::ios::binary);
  if (!mStream) {
    error = "cannot open " + Quoted(path);
    return false;
  }
  return true;
}

bool ToolInputFile::Read(void* destination, _dword capacity, _dword& got) {
  mStream.read(static_cast<char*>(destination), capacity);
  got = static_cast<_dword>(mStream.gcount());
  // A short piece is fine only at the end of the file. With 65536-byte pieces a file of 100000
  // bytes gives 65536, then 34464, then 0, and all three calls return true.
  return !mStream.bad() && (got == capacity || mStream.eof());
}

ToolOutputFile::~ToolOutputFile() { Discard(); }

bool ToolOutputFile::Open(const std::u16string& path, std::string& error) {
  mPath = std::filesystem::path(path);
  std::error_code code;
  if (std::filesystem::is_directory(mPath, code)) {
    error = "cannot write " + Quoted(path) + ": it is a directory";
    return false;
  }
  mTemporary = mPath;
  // Appended to the whole name, so "out.bin" becomes "out.bin.mctool-tmp" in the same folder, and
  // the later rename stays within one file system.
  mTemporary += u".mctool-tmp";
  mStream.open(mTemporary, std::ios::binary | std::ios::trunc);
  if (!mStream) {
    error = "cannot write " + Quoted(path);
    return false;
  }
  return true;
}

bool ToolOutputFile::Write(const void* data, _dword length) {
  mStream.write(static_cast<const char*>(data), length);
  return static_cast<bool>(mStream);
}

bool ToolOutputFile::FinishWriting(std::u16string& temporary, std::string& error) {
  mStream.close();
  // Closing flushes what is still buffered, so a full disk may show up only here.
  if (mStream.fail()) {
    error = "cannot write " + Quoted(mPath.u16string());
    Discard();
    return false;
  }
  temporary = mTemporary.u16string();
  return true;
}

bool ToolOutputFile::Commit(std::string& error) {
  // FinishWriting may have closed the stream already, and closing it twice would set the fail
  // state and make a good file look broken.
  if (mStream.is_open()) mStream.close();
  // The fail state sticks, so a Write that failed earlier stops the commit even if its caller
  // ignored the result.
  if (mStream.fail()) {
    error = "cannot write " + Quoted(mPath.u16string());
    Discard();
    return false;
  }
  std::error_code code;
  std::filesystem::rename(mTemporary, mPath, code);
  if (code) {
    error = "cannot write " + Quoted(mPath.u16string()) + ": " + code.message();
    Discard();
    return false;
  }
  mCommitted = true;
  return true;
}

// Closes before removing, because Windows does not delete a file that is held open this way.
// Clearing mTemporary makes a second call, such as the destructor's after a failed Commit, do
// nothing.
void ToolOutputFile::Discard() {
  if (mStream.is_open()) {
    mStream.close();
  }
  if (!mCommitted && !mTemporary.empty()) {
    std::error_code ignored;
    std::filesystem::remove(mTemporary, ignored);
    mTemporary.clear();
  }
}

ToolTemporaryFile::~ToolTemporaryFile() {
  std::error_code ignored;
  if (!mPath.empty()) std::filesystem::remove(mPath, ignored);
}

bool ToolTemporaryFile::Name(const std::string& prefix, const std::string& suffix, std::string& error) {
  std::error_code code;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(code);
  if (code) {
    error = "no temporary folder: " + code.message();
    return false;
  }
  std::random_device random;
  mPath = folder / (prefix + std::to_string(random()) + std::to_string(random()) + suffix);
  return true;
}

bool ToolTemporaryFile::Write(const std::string& prefix, const std::string& suffix, const void* data, size_t size,
                              std::string& error) {
  if (!Name(prefix, suffix, error)) return false;
  std::ofstream out(mPath, std::ios::binary);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  out.close();
  // Tested after the close, so one check covers a failed open, write or flush. mPath stays set,
  // and the destructor removes a partial file.
  if (!out) {
    error = "cannot write " + mPath.string();
    return false;
  }
  return true;
}

}  // namespace Orvex
