// The data directory and the log switch, run for real: micro-client.exe
// started from prepared directories, with the application name set by a
// config.lua there. The profile is the Wine prefix's own; everything made
// under it is removed again.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/TestDirectory.h"
#include "engine/platform/UserFolders.h"
#include "launcher/core/win32/ChildProcess.h"

using namespace Orvex;
using namespace Orvex::Testing;
namespace fs = std::filesystem;

namespace {

std::wstring MicroClient() { return L"\"" + BuildPath(ORVEX_BINARY_DIR "/micro-client.exe") + L"\""; }

class ProgramRun {
 public:
  ProgramRun()
      : mApp("OrvexDataTest-" + std::to_string(::GetCurrentProcessId())),
        mInstall(fs::path(reinterpret_cast<const char16_t*>(UserProfileFolder().Str())) / "orvex" / mApp),
        mSaved(fs::current_path()) {
    fs::remove_all(mInstall);
  }
  ~ProgramRun() {
    fs::current_path(mSaved);
    std::error_code ignored;
    fs::remove_all(mInstall, ignored);
  }

  // A start directory with a config.lua naming the application, for the
  // default script through its operator table.
  void Prepare(const std::string& relative) {
    dir.Put(relative + "/config.lua", "operator = { shortName = '" + mApp + "' }\n");
  }
  ProcessResult Start(const std::string& relative, bool underDebugger = false) {
    fs::current_path(dir.Native(relative));
    ProcessResult run = underDebugger ? RunUnderDebugger(MicroClient()) : RunCollectingOutput(MicroClient());
    fs::current_path(mSaved);
    return run;
  }
  const fs::path& Install() const { return mInstall; }

  // Log files of the program in a directory.
  static int LogFiles(const fs::path& directory) {
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("micro-client-mc", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".log") ++count;
    }
    return count;
  }
  static void RemoveLogFiles(const fs::path& directory) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) {
      if (entry.path().extension() == ".log") fs::remove(entry.path(), ignored);
    }
  }

  TestDirectory dir;

 private:
  std::string mApp;
  fs::path mInstall;
  fs::path mSaved;
};

}  // namespace

// mc.cfg in the data directory switches the log files on, unless a
// debugger is attached.
TEST(DataDirectoryRuns, LogFilesInTheDataDirectoryButNeverUnderADebugger) {
  ProgramRun program;
  program.Prepare("start");
  fs::create_directories(program.Install());
  std::ofstream(program.Install() / "mc.cfg") << "mclog\r\n";

  ProcessResult run = program.Start("start");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(0u, run.exitCode);
  EXPECT_EQ(2, ProgramRun::LogFiles(program.Install()));  // trace and error
  EXPECT_EQ(0, ProgramRun::LogFiles(program.dir.Native("start")));

  ProgramRun::RemoveLogFiles(program.Install());
  run = program.Start("start", true);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(0u, run.exitCode);
  EXPECT_EQ(0, ProgramRun::LogFiles(program.Install()));
}

// (The suite's name becomes part of the start directory's path: it must not
// hold "program" or "windows", which would stop the migration.)
// An old "data" folder beside the program becomes the data directory and is
// recorded in install.inf; the next start finds it from anywhere.
TEST(DataDirectoryRuns, MigratedDataFolderIsFoundAgainFromAnywhere) {
  ProgramRun program;
  program.Prepare("Games/Game");
  program.dir.Put("Games/Game/data/mc.cfg", "mclog");
  const fs::path oldData = program.dir.Native("Games/Game/data");

  ProcessResult run = program.Start("Games/Game");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(0u, run.exitCode);
  EXPECT_EQ(2, ProgramRun::LogFiles(oldData));
  const std::u16string expected = TestDirectory::EngineText(oldData);
  std::ifstream info(program.Install() / "install.inf", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(info)), std::istreambuf_iterator<char>());
  EXPECT_EQ(expected, std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2));
  EXPECT_EQ(0u, bytes.size() % 2);

  ProgramRun::RemoveLogFiles(oldData);
  program.Prepare("Elsewhere/Else");
  run = program.Start("Elsewhere/Else");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(2, ProgramRun::LogFiles(oldData));
  EXPECT_FALSE(fs::exists(program.dir.Native("Elsewhere/Else/data")));
}
