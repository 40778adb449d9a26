#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/common/Kernel.h"
#include "engine/common/LogCapture.h"
#include "engine/common/LogFiles.h"
#include "engine/common/Print.h"

using namespace Orvex;
namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh directory made current, with the kernel's sinks
// restored and the log files closed afterwards.
class LogFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mPrevious = fs::current_path();
    mDirectory = fs::temp_directory_path() /
                 (std::string("orvex-logs-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(mDirectory);
    fs::create_directories(mDirectory);
    fs::current_path(mDirectory);
    mLog.RemoveSinks();
  }
  void TearDown() override {
    CloseLogFiles();
    gKernel->SetLogShutdown(nullptr);
    fs::current_path(mPrevious);
    std::error_code ignored;
    fs::remove_all(mDirectory, ignored);
  }

  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The UTF-16LE bytes of ASCII text.
  static std::string Utf16(const std::string& text) {
    std::string bytes;
    for (char c : text) {
      bytes += c;
      bytes += '\0';
    }
    return bytes;
  }

  fs::path mPrevious;
  fs::path mDirectory;
  Testing::LogCapture mLog;
};

const std::string kByteOrderMark = "\xFF\xFE";

}  // namespace

TEST_F(LogFilesTest, NamesCarryProgramSuffixAndChannel) {
  ASSERT_TRUE(OpenLogFiles(u"mc7"));
  EXPECT_TRUE(fs::is_regular_file("engine_tests-mc7-[Trace].log"));
  EXPECT_TRUE(fs::is_regular_file("engine_tests-mc7-[Error].log"));
  ASSERT_TRUE(OpenLogFiles(u""));
  EXPECT_TRUE(fs::is_regular_file("engine_tests-[Trace].log"));
  EXPECT_TRUE(fs::is_regular_file("engine_tests-[Error].log"));
  EXPECT_EQ(4, std::distance(fs::directory_iterator(mDirectory), fs::directory_iterator()));
}

// Each file starts with FF FE and holds its channel's lines as UTF-16LE
// with "\r\n"; the shutdown routine closes both, after which lines are
// dropped rather than written anywhere else.
TEST_F(LogFilesTest, FilesHoldUtf16LinesAfterTheByteOrderMark) {
  ASSERT_TRUE(OpenLogFiles(u"mc42"));
  EXPECT_FALSE(SameLogSinks());
  PrintTrace(u"[KL] trace %d", 1);
  PrintError(u"[KL] error \u4E2D");
  PrintTraceAndError(u"[MC] both");
  LogShutdown shutdown = gKernel->GetLogShutdown();
  ASSERT_NE(nullptr, shutdown);
  shutdown();
  PrintTrace(u"[KL] after shutdown");

  EXPECT_EQ(kByteOrderMark + Utf16("[KL] trace 1\r\n[MC] both\r\n"), Bytes("engine_tests-mc42-[Trace].log"));
  EXPECT_EQ(kByteOrderMark + Utf16("[KL] error ") + std::string("\x2D\x4E", 2) + Utf16("\r\n[MC] both\r\n"),
            Bytes("engine_tests-mc42-[Error].log"));
  EXPECT_TRUE(mLog.debug.empty());
}

// Opening again replaces the old content, also of a read-only file.
TEST_F(LogFilesTest, ReopeningDiscardsOldContent) {
  ASSERT_TRUE(OpenLogFiles(u"x"));
  PrintTrace(u"[KL] first run");
  CloseLogFiles();
  fs::permissions("engine_tests-x-[Trace].log", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_TRUE(OpenLogFiles(u"x"));
  PrintTrace(u"[KL] second run");
  CloseLogFiles();
  EXPECT_EQ(kByteOrderMark + Utf16("[KL] second run\r\n"), Bytes("engine_tests-x-[Trace].log"));
}

// A file that cannot be created leaves its channel without a file sink: its
// lines go to the debugger output, the other channel to its file.
TEST_F(LogFilesTest, ChannelWithoutFileKeepsDebuggerOutput) {
  fs::create_directory("engine_tests-bad-[Error].log");
  EXPECT_FALSE(OpenLogFiles(u"bad"));
  PrintError(u"[KL] lost?");
  PrintTrace(u"[KL] kept");
  ASSERT_EQ(2u, mLog.debug.size());
  EXPECT_EQ(u"[KL] lost?", mLog.debug[0]);
  EXPECT_EQ(kByteOrderMark + Utf16("[KL] kept\r\n"), Bytes("engine_tests-bad-[Trace].log"));

  // A later failure does not leave a channel writing into a closed file.
  ASSERT_TRUE(OpenLogFiles(u"good"));
  fs::create_directory("engine_tests-bad2-[Trace].log");
  EXPECT_FALSE(OpenLogFiles(u"bad2"));
  PrintTrace(u"[KL] to debugger");
  ASSERT_EQ(4u, mLog.debug.size());
  EXPECT_EQ(u"[KL] to debugger", mLog.debug[2]);
}
