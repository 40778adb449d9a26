#pragma once

// The sample loader's record of its calls: one line per call, in call
// order, "<sequence> thread=<id> <export> <arguments>", UTF-8, flushed at
// once so that a test can read it while the game runs. Without a file
// name nothing is written.

#include <cstdio>
#include <string>

namespace SampleLoader {

class Journal {
 public:
  Journal() = default;
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Opens the file for appending; "" closes the journal.
  void Open(const std::wstring& path);
  // printf-style text after the sequence number and thread.
  void Write(const char* format, ...);

 private:
  std::FILE* mFile = nullptr;
  unsigned mSequence = 0;
};

// Text for a journal line: UTF-8 between double quotes, with '"' and '\'
// escaped and control characters as \xNN.
std::string Quoted(const wchar_t* text);

}  // namespace SampleLoader
