#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/common/Types.h"

namespace Orvex {

// Reads a whole file; false with a message on failure.
bool ReadToolFile(const std::u16string& path, std::vector<_byte>& data, std::string& error);

// A file opened for reading piece by piece.
class ToolInputFile {
 public:
  bool Open(const std::u16string& path, std::string& error);
  // False on a read error; `got` is 0 at the end.
  bool Read(void* destination, _dword capacity, _dword& got);

 private:
  std::ifstream mStream;
};

// OUT is written through a temporary file next to it and put in place only
// by Commit(), so a failure never leaves a partial OUT and never harms an
// OUT that was there before.
class ToolOutputFile {
 public:
  ~ToolOutputFile();
  bool Open(const std::u16string& path, std::string& error);
  bool Write(const void* data, _dword length);
  // Closes the temporary file so that it can be changed in place before
  // Commit; its path in temporary.
  bool FinishWriting(std::u16string& temporary, std::string& error);
  bool Commit(std::string& error);

 private:
  void Discard();
  std::filesystem::path mPath;
  std::filesystem::path mTemporary;
  std::ofstream mStream;
  bool mCommitted = false;
};

// A file name of its own in the temporary folder, so that runs side by
// side never share one; the file goes away with this object.
class ToolTemporaryFile {
 public:
  ToolTemporaryFile() = default;
  ~ToolTemporaryFile();
  ToolTemporaryFile(const ToolTemporaryFile&) = delete;
  ToolTemporaryFile& operator=(const ToolTemporaryFile&) = delete;

  // Picks the name (nothing is written yet): prefix, a random number, suffix.
  bool Name(const std::string& prefix, const std::string& suffix, std::string& error);
  // Names the file and writes the bytes into it.
  bool Write(const std::string& prefix, const std::string& suffix, const void* data, size_t size, std::string& error);
  const std::filesystem::path& Path() const { return mPath; }

 private:
  std::filesystem::path mPath;
};

}  // namespace Orvex
