#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/common/LogCapture.h"
#include "engine/platform/File.h"

using namespace Orvex;
namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDirectory = fs::temp_directory_path() /
                 (std::string("orvex-file-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(mDirectory);
    fs::create_directories(mDirectory);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(mDirectory, ignored);
  }
  // The path in the engine's form: UTF-16 with '\\' separators.
  std::u16string EnginePath(const std::string& relative) const {
    std::u16string path;
    for (char c : (mDirectory / relative).string()) path += c == '/' ? u'\\' : static_cast<char16_t>(c);
    return path;
  }
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path mDirectory;
};

}  // namespace

// Create makes the missing parents, replaces an existing (even read-only)
// file's content and lets others read while it is open.
TEST_F(FileTest, CreateMakesParentsReplacesContentAndSharesReading) {
  fs::path target = mDirectory / "a" / "b" / "c.log";
  File file;
  ASSERT_TRUE(file.Create(EnginePath("a/b/c.log").c_str()));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.Write("first", 5));
  EXPECT_EQ("first", Bytes(target));  // read through another handle while open
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  file.Close();  // idempotent

  fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_TRUE(file.Create(EnginePath("a/b/c.log").c_str()));
  EXPECT_TRUE(file.Write("2", 1));
  file.Close();
  EXPECT_EQ("2", Bytes(target));
  EXPECT_NE(fs::perms::none, fs::status(target).permissions() & fs::perms::owner_write);
}

TEST_F(FileTest, WriteReportsCountsAndRefusesClosedOrNull) {
  Testing::LogCapture log;
  File file;
  _dword written = 99;
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_FALSE(file.Write("x", 1, &written));
  EXPECT_EQ(0u, written);
  EXPECT_TRUE(file.Write(nullptr, 0));

  ASSERT_TRUE(file.Create(EnginePath("w.bin").c_str()));
  EXPECT_TRUE(file.Write("abcd", 4, &written));
  EXPECT_EQ(4u, written);
  EXPECT_FALSE(file.Write(nullptr, 4));
  EXPECT_EQ(1u, log.error.Count(u"Assertion Failed : buffer != _null"));

  File moved(std::move(file));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(moved.Write("e", 1));
  moved.Close();
  EXPECT_EQ("abcde", Bytes(mDirectory / "w.bin"));

  EXPECT_FALSE(moved.Create(u""));
  fs::create_directory(mDirectory / "dir");
  EXPECT_FALSE(moved.Create(EnginePath("dir").c_str()));
  EXPECT_FALSE(moved.IsOpen());
}
