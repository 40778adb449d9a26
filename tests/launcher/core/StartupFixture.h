#pragma once

// Test helper for start-up: a temporary tree with a profile directory and
// places to start from, the current directory restored afterwards.

#include <windows.h>

#include <filesystem>
#include <string>

#include "engine/platform/TestDirectory.h"

namespace Orvex::Testing {

class StartupFixture {
 public:
  StartupFixture() : mSaved(std::filesystem::current_path()) {
    std::filesystem::create_directories(dir.Native("profile"));
  }
  ~StartupFixture() { std::filesystem::current_path(mSaved); }
  StartupFixture(const StartupFixture&) = delete;
  StartupFixture& operator=(const StartupFixture&) = delete;

  std::u16string Profile() const { return dir.Path("profile"); }
  std::u16string InstallInfo(const std::string& app) const { return dir.Path("profile/orvex/" + app + "/install.inf"); }
  std::string InstallInfoBytes(const std::string& app) const { return dir.Get("profile/orvex/" + app + "/install.inf"); }

  // Makes relative a directory (created) current.
  void StartIn(const std::string& relative) const {
    std::filesystem::create_directories(dir.Native(relative));
    std::filesystem::current_path(dir.Native(relative));
  }
  std::u16string Current() const { return TestDirectory::EngineText(std::filesystem::current_path()); }

  // install.inf's own form: UTF-16LE without byte-order mark or terminator.
  static std::string Utf16(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
    return bytes;
  }

  static bool IsHidden(const std::u16string& path) {
    DWORD attributes = ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  }

  TestDirectory dir;

 private:
  std::filesystem::path mSaved;
};

}  // namespace Orvex::Testing
