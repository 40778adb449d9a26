// The launcher run from the browser's protected-mode store of its install
// directory: while the copy-progress window shows, the game's files and the
// program itself are copied out into the real install directory. The
// profile is the Wine prefix's own; everything made under it is removed.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/platform/UserFolders.h"
#include "launcher/core/win32/ChildProcess.h"
#include "launcher/core/win32/DesktopLinks.h"
#include "launcher/core/win32/LauncherRun.h"
#include "launcher/delivery/ProtectedStore.h"

using namespace Orvex;
using namespace Orvex::Testing;
namespace fs = std::filesystem;

namespace {

fs::path PathOf(const String& text) { return fs::path(std::u16string(text.Str(), text.Length())); }

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(::towlower(c));
  return text;
}

// Waits until the file holds exactly the bytes (a copy may be under way).
bool WaitForCopy(const fs::path& file, const std::string& bytes, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (Bytes(file) == bytes) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Waits until the shortcut points at the target: the launcher saves it
// once the whole move is done, a moment after the program's copy is seen.
bool WaitForLinkTo(const fs::path& link, const fs::path& target, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (Lower(LinkTarget(link)) == Lower(target.wstring())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class StoreRun {
 public:
  StoreRun() : app("OrvexStoreTest-" + std::to_string(::GetCurrentProcessId())) {
    const String profile = UserProfileFolder();
    const String installText = profile + u"\\orvex\\" + String(reinterpret_cast<const _char*>(Wide16(app).c_str()));
    install = PathOf(installText);
    store = PathOf(ProtectedStorePath(profile, installText));
    Clean();
    fs::create_directories(store);
  }
  ~StoreRun() { Clean(); }

  static std::u16string Wide16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

  std::string app;
  fs::path install;
  fs::path store;

 private:
  void Clean() {
    std::error_code ignored;
    fs::remove(DesktopFolder() / (app + ".lnk"), ignored);
    fs::remove_all(install, ignored);
    fs::remove_all(store, ignored);
  }
};

}  // namespace

TEST(ProtectedStoreRun, TheGamesFilesAndTheProgramLeaveTheStore) {
  StoreRun run;
  const fs::path program = run.store / "micro-client.exe";
  fs::copy_file(fs::path(BuildPath(ORVEX_BINARY_DIR "/micro-client.exe")), program);
  // The default script names the game after the operator's short name; the
  // site is one that answers nothing.
  std::ofstream(run.store / "config.lua") << "operator = { shortName = '" << run.app << "', gameTitle = '" << run.app
                                          << "', entryURL = 'http://127.0.0.1:9/' }\n";
  for (const std::string& name : {std::string("tavrine.lod"), std::string("tavrine.oob"), run.app + ".ooc",
                                  run.app + ".ood", run.app + ".oob"}) {
    std::ofstream(run.store / name, std::ios::binary) << "store " << name;
  }

  LauncherRun launcher(L"\"" + program.wstring() + L"\"", run.store.wstring());
  ASSERT_TRUE(launcher.Started());
  EXPECT_TRUE(launcher.WaitForLine(L"[MC] Moving the game's files out of")) << launcher.Tail();
  EXPECT_TRUE(WaitForCopy(run.install / (run.app + ".exe"), Bytes(program), 30)) << launcher.Tail();
  // The desktop points at the copy outside the store.
  const fs::path link = DesktopFolder() / (run.app + ".lnk");
  EXPECT_TRUE(WaitForLinkTo(link, run.install / (run.app + ".exe"), 30)) << launcher.Tail();
  launcher.Kill();

  for (const std::string& name : {std::string("tavrine.lod"), std::string("tavrine.oob"), run.app + ".ooc",
                                  run.app + ".ood"}) {
    EXPECT_EQ("store " + name, Bytes(run.install / name)) << name;
  }
  // The object pack is not among the files that move.
  EXPECT_FALSE(fs::exists(run.install / (run.app + ".oob")));
  EXPECT_EQ(Lower((run.install / (run.app + ".exe")).wstring()), Lower(LinkTarget(link)));
}
