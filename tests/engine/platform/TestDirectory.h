#pragma once

// Test helper: a fresh directory under the system's temporary directory,
// named after the running test and removed afterwards, with paths in the
// engine's form (UTF-16, '\\' separators) and small file helpers.
//
// Natively the name also holds a tag of the test program's path: the
// temporary directory is the machine's, and the same test run from two
// build folders at once must not share (and empty) one directory. (Under
// Wine each prefix has a temporary directory of its own.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace Orvex::Testing {

// A path of a test as the engine's text argument.
inline const char16_t* P(const std::u16string& path) { return path.c_str(); }

inline std::string ProgramTag() {
#ifdef _WIN32
  return "";
#else
  std::error_code ignored;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", ignored).string();
  return std::to_string(std::hash<std::string>()(program) % 1000000) + "-";
#endif
}

class TestDirectory {
 public:
  TestDirectory() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    mRoot = std::filesystem::temp_directory_path() /
            (std::string("orvex-") + ProgramTag() + test->test_suite_name() + "-" + test->name());
    Clear();
    std::filesystem::create_directories(mRoot);
  }
  ~TestDirectory() { Clear(); }
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  const std::filesystem::path& Root() const { return mRoot; }
  std::filesystem::path Native(const std::string& relative) const {
    return relative.empty() ? mRoot : mRoot / std::filesystem::path(relative).make_preferred();
  }
  // The engine's form of Root()/relative ("a/b" may be given with '/').
  std::u16string Path(const std::string& relative = "") const { return EngineText(Native(relative)); }

  static std::u16string EngineText(const std::filesystem::path& path) {
    std::u16string text = path.u16string();
    for (char16_t& c : text) {
      if (c == u'/') c = u'\\';
    }
    return text;
  }

  void Put(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(Native(relative).parent_path());
    std::ofstream out(Native(relative), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  std::string Get(const std::string& relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The names in a directory, sorted.
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Native(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  bool IsFile(const std::string& relative) const { return std::filesystem::is_regular_file(Native(relative)); }
  bool IsDirectory(const std::string& relative) const { return std::filesystem::is_directory(Native(relative)); }
  void MakeReadOnly(const std::string& relative) const {
    std::filesystem::permissions(Native(relative),
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }

 private:
  void Clear() {
    std::error_code ignored;
    if (!std::filesystem::exists(mRoot, ignored)) return;
    // Read-only entries left by a test would stop the removal on Windows.
    for (auto it = std::filesystem::recursive_directory_iterator(mRoot, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                                   ignored);
    }
    std::filesystem::remove_all(mRoot, ignored);
  }

  std::filesystem::path mRoot;
};

}  // namespace Orvex::Testing
