#pragma once

// Test helper: sends the process's standard output to a temporary file for
// the life of the object and hands back what was written.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <io.h>
#define ORVEX_DUP _dup
#define ORVEX_DUP2 _dup2
#define ORVEX_CLOSE _close
#define ORVEX_FILENO _fileno
#else
#include <unistd.h>
#define ORVEX_DUP dup
#define ORVEX_DUP2 dup2
#define ORVEX_CLOSE close
#define ORVEX_FILENO fileno
#endif

namespace Orvex::Testing {

class StdoutCapture {
 public:
  StdoutCapture() : mPath(std::filesystem::temp_directory_path() / "orvex-stdout-capture.txt") {
    std::fflush(stdout);
    mSaved = ORVEX_DUP(ORVEX_FILENO(stdout));
    mFile = std::fopen(mPath.string().c_str(), "wb");
    ORVEX_DUP2(ORVEX_FILENO(mFile), ORVEX_FILENO(stdout));
  }
  ~StdoutCapture() { Restore(); }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // Restores standard output and returns the bytes written meanwhile.
  std::string Take() {
    Restore();
    std::ifstream in(mPath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ignored;
    std::filesystem::remove(mPath, ignored);
    return bytes;
  }

 private:
  void Restore() {
    if (mSaved < 0) return;
    std::fflush(stdout);
    ORVEX_DUP2(mSaved, ORVEX_FILENO(stdout));
    ORVEX_CLOSE(mSaved);
    mSaved = -1;
    std::fclose(mFile);
  }

  std::filesystem::path mPath;
  std::FILE* mFile = nullptr;
  int mSaved = -1;
};

}  // namespace Orvex::Testing
