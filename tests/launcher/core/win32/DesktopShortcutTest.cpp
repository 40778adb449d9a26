// The desktop shortcut written ahead, on a worker, and the writes after it.

#include "launcher/core/win32/DesktopShortcut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/common/String.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/DesktopLinks.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// Gives the tests a link target that exists on Windows and differs from the running program.
std::wstring SystemFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  ::GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\" + name;
}

// Compares ordinally and ignores case, since the path read back from a link may differ in case
// from the one the system reports.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// A null module means the process's own executable, so here this is the test program.
std::wstring RunningProgram() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

class DesktopShortcutTest : public ::testing::Test {
 protected:
  DesktopShortcutTest() : mLink(DesktopFolder() / L"Orvex Shortcut Ahead Test.lnk") {
    // A link left by an earlier run would satisfy or break the existence checks; a missing file is
    // no error here.
    std::filesystem::remove(mLink);
    LauncherState::Get().mShortcutWanted = _true;
  }
  ~DesktopShortcutTest() override {
    // Waits first: a link still on its way could otherwise land after the removal below and stay
    // on the desktop.
    FinishShortcutAhead();
    LauncherState::Get().mShortcutWanted = _false;
    std::error_code ignored;
    std::filesystem::remove(mLink, ignored);
  }

  // The file name must match the shortcut name the tests pass, plus ".lnk".
  const std::filesystem::path mLink;
};

}  // namespace

TEST_F(DesktopShortcutTest, ALinkWrittenAheadPointsAtTheRunningProgramOnceFinished) {
  ASSERT_TRUE(CreateShortcutAhead(u"Orvex Shortcut Ahead Test", u"C:\\"));
  FinishShortcutAhead();
  ASSERT_TRUE(std::filesystem::exists(mLink));
  EXPECT_TRUE(SamePath(LinkTarget(mLink), RunningProgram()));
}

TEST_F(DesktopShortcutTest, AWriteAfterALinkWrittenAheadLandsLast) {
  // The data directory's copy replaces the link the script asked for: it
  // must not be overwritten by the earlier link still on its way.
  const std::wstring copy = SystemFile(L"kernel32.dll");
  // The order of two writes is a matter of timing, so one round could pass by luck.
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(CreateShortcutAhead(u"Orvex Shortcut Ahead Test", u"C:\\"));
    ASSERT_TRUE(CreateShortcut(u"Orvex Shortcut Ahead Test", String(reinterpret_cast<const _char*>(copy.c_str())),
                               u"C:\\"));
    FinishShortcutAhead();
    EXPECT_TRUE(SamePath(LinkTarget(mLink), copy)) << "round " << round;
  }
}

TEST_F(DesktopShortcutTest, NothingIsWrittenAheadUnlessTheScriptAskedForShortcuts) {
  LauncherState::Get().mShortcutWanted = _false;
  EXPECT_FALSE(CreateShortcutAhead(u"Orvex Shortcut Ahead Test", u"C:\\"));
  // Even after a refusal this waits, so that a write started by mistake would show in the check
  // below.
  FinishShortcutAhead();
  EXPECT_FALSE(std::filesystem::exists(mLink));
}

// A title with a directory or a dot names the link by its file name alone,
// in the desktop folder; a name with nothing left saves nothing.
TEST_F(DesktopShortcutTest, TitlesAreStrippedToTheirFileName) {
  for (const char16_t* title : {u"..\\Orvex Shortcut Ahead Test.5", u"C:/x/Orvex Shortcut Ahead Test.exe"}) {
    std::filesystem::remove(mLink);
    ASSERT_TRUE(CreateShortcut(title, u"", u"C:\\"));
    EXPECT_TRUE(std::filesystem::exists(mLink));
  }
  EXPECT_FALSE(std::filesystem::exists(DesktopFolder().parent_path() / L"Orvex Shortcut Ahead Test.lnk"));
  EXPECT_FALSE(CreateShortcut(u"dir\\", u"", u"C:\\"));
}
