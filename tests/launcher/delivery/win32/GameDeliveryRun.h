#pragma once

// Test fixture of the program tests that run the game against the demo
// operator site: a folder of its own per run, a copy of the launcher with
// test trust settings, the sample loader's journal, and the exit with its
// question answered.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/WebDownload.h"
#include "launcher/core/win32/DemoSiteConfig.h"
#include "launcher/core/win32/LauncherRun.h"
#include "launcher/delivery/win32/GameFrameCheck.h"
#include "launcher/support/win32/BrandedLauncher.h"

namespace Orvex::Testing {

inline const wchar_t* const kMainClass = kGameWindowClass;
inline const wchar_t kQuestionClass[] = L"#32770";
inline const char kSupport[] = "loaders@example.test";

inline std::wstring Environment(const wchar_t* name) {
  wchar_t value[512] = {};
  ::GetEnvironmentVariableW(name, value, 512);
  return value;
}

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
inline std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A page of the demo site, fetched in this thread.
inline std::string Fetch(const std::wstring& url) {
  NamedByteBuffer buffer;
  ProgressCell progress;
  DownloadToBuffer(reinterpret_cast<const _char*>(url.c_str()), &buffer, 10000, 0, -1, WebConnection(), u"",
                   &progress);
  if (!progress.IsComplete()) return std::string();
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

// Each run: a folder of its own, a copy of the launcher with the test trust
// settings, an application name of its own (so its loader directory in the
// profile is new), and the sample loader's journal in the folder.
class GameDeliveryProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    site = Environment(L"ORVEX_DEMO_SITE");
    ASSERT_FALSE(site.empty()) << "ORVEX_DEMO_SITE names no demo site (run-tests.sh starts one)";
    const std::wstring unique = std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount());
    folder = std::filesystem::temp_directory_path() / (L"mc-delivery-" + unique);
    std::filesystem::create_directories(folder);
    appName = L"mcdelivery" + unique;
    loaderDirectory = std::filesystem::path(Environment(L"USERPROFILE")) / L"orvex" / appName;
    WriteDemoSiteConfig(folder, Narrow(site),
                        "  shortName = '" + Narrow(appName) + "',\n  pluginInstallerURL = '',\n");
    journal = folder / "journal.txt";
    ::SetEnvironmentVariableW(L"ORVEX_SAMPLE_JOURNAL", journal.wstring().c_str());
    ::SetEnvironmentVariableW(L"ORVEX_SAMPLE_READY_AFTER", L"10");
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"ORVEX_SAMPLE_JOURNAL", nullptr);
    ::SetEnvironmentVariableW(L"ORVEX_SAMPLE_READY_AFTER", nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::remove_all(loaderDirectory, ignored);
  }

  // The launcher copy whose trust settings accept the sample publisher and
  // name the demo site's revocation list of that name, and the lines given.
  std::wstring Program(const std::string& revocation = "empty", const std::string& moreTrust = "") {
    const std::string trust = "[trust]\r\npublisher1=Orvex Sample Publisher\r\nrevocationURL=" + Narrow(site) +
                              "/revocation/" + revocation + "\r\nsupport=" + kSupport + "\r\n" + moreTrust;
    std::string error;
    const std::wstring program =
        MakeBrandedLauncher(BuildPath(ORVEX_BINARY_DIR "/micro-client.exe"), folder.wstring(), trust, error);
    EXPECT_FALSE(program.empty()) << error;
    return program;
  }
  std::wstring Start(const std::wstring& program, const std::wstring& knobs) {
    return L"\"" + program + L"\" " + site + L"/game/play?sid=1&" + knobs;
  }
  static std::wstring Variant(const char* name) {
    return BuildPath(ORVEX_BINARY_DIR "/sample-loader/variants/") + Wide(name);
  }

  // Closing the main window asks; yes ends the program.
  static void Finish(LauncherRun& run) {
    HWND main = run.FindWindow(kMainClass, true);
    ASSERT_NE(main, nullptr) << run.Tail();
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    HWND box = run.FindWindow(kQuestionClass, true, 30);
    ASSERT_NE(box, nullptr) << run.Tail();
    ::PostMessageW(box, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(run.WaitForExit(30)) << run.Tail();
  }

  std::vector<std::string> Calls() { return JournalCalls(journal); }

  std::wstring site;
  std::wstring appName;
  std::filesystem::path folder;
  std::filesystem::path loaderDirectory;
  std::filesystem::path journal;
};

}  // namespace Orvex::Testing
