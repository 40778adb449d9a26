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

}  // namespace Orvex
