// The launcher program registering the browser plug-ins it carries, in the
// test prefix's real registry: the files in the local application-data
// folder, the NPAPI entry under the current user, the control's classes and
// type library through the system's regsvr32. A second start leaves them
// alone; an installed control that differs from the carried one is written
// and registered again; a program that carries no plug-ins writes nothing.
// The autorun value reads back as the quoted program path.

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "launcher/core/win32/ChildProcess.h"
#include "launcher/core/win32/DemoSiteConfig.h"
#include "launcher/core/win32/LauncherRun.h"
#include "launcher/desktop/PluginIdentity.h"
#include "launcher/desktop/win32/StandInProgram.h"

using namespace Orvex::Testing;

#define WIDEN2(x) L##x
#define WIDEN(x) WIDEN2(x)

namespace {

const wchar_t* const kOcxKeys[] = {
    L"CLSID\\" WIDEN(ORVEX_OCX_CLASS_ID_1) L"\\InprocServer32",
    L"CLSID\\" WIDEN(ORVEX_OCX_CLASS_ID_2) L"\\InprocServer32",
    L"TypeLib\\" WIDEN(ORVEX_OCX_TYPELIB_ID) L"\\1.0",
};
const wchar_t* const kOcxTrees[] = {
    L"CLSID\\" WIDEN(ORVEX_OCX_CLASS_ID_1),
    L"CLSID\\" WIDEN(ORVEX_OCX_CLASS_ID_2),
    L"TypeLib\\" WIDEN(ORVEX_OCX_TYPELIB_ID),
};
const wchar_t kNpapiKey[] = L"SOFTWARE\\MozillaPlugins\\" WIDEN(ORVEX_NPAPI_PLUGIN_ID);

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool KeyOpens(HKEY root, const wchar_t* subKey) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

// A REG_SZ value ("" for the default value's name); "<missing>" when absent.
std::wstring Text(HKEY root, const wchar_t* subKey, const wchar_t* name) {
  wchar_t value[1024] = {};
  DWORD bytes = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return L"<missing>";
  const LSTATUS status = ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return L"<missing>";
  return value;
}

bool OcxKeysOpen() {
  for (const wchar_t* key : kOcxKeys) {
    if (!KeyOpens(HKEY_CLASSES_ROOT, key)) return false;
  }
  return true;
}
bool AnyOcxKeyOpens() {
  for (const wchar_t* key : kOcxKeys) {
    if (KeyOpens(HKEY_CLASSES_ROOT, key)) return true;
  }
  return false;
}

// regsvr32 runs beside the launcher, which does not wait for it.
bool WaitFor(bool (*done)(), int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

std::filesystem::path InstalledFolder() {
  wchar_t folder[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return std::filesystem::path(folder) / L"Orvex";
}

void RemoveRegistration() {
  for (const wchar_t* tree : kOcxTrees) ::RegDeleteTreeW(HKEY_CLASSES_ROOT, tree);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kNpapiKey);
  std::error_code ignored;
  std::filesystem::remove(InstalledFolder() / L"orvexgame.ocx", ignored);
  std::filesystem::remove(InstalledFolder() / L"nporvexgame.dll", ignored);
}

struct PluginRun {
  DWORD exitCode = 0;
  size_t ocxRegistrations = 0;
  size_t npapiRegistrations = 0;
  std::string tail;
};

// One start of the program in the folder with the command line's switches,
// to its end.
PluginRun Start(const std::wstring& program, const std::wstring& arguments, const std::filesystem::path& folder) {
  LauncherRun run(L"\"" + program + L"\" " + arguments, folder.wstring());
  PluginRun result;
  EXPECT_TRUE(run.WaitForExit(60)) << run.Tail();
  result.exitCode = run.ExitCode();
  result.ocxRegistrations = run.Count(L"[MC] Register ocx plugin");
  result.npapiRegistrations = run.Count(L"[MC] Register npapi plugin");
  result.tail = run.Tail();
  return result;
}

class BrowserPluginsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    mWasRegistered = OcxKeysOpen() && KeyOpens(HKEY_CURRENT_USER, kNpapiKey);
    RemoveRegistration();
    folder = std::filesystem::temp_directory_path() /
             (L"mc-plugins-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    RemoveRegistration();
    // The prefix as the test found it: other launcher runs expect the
    // plug-ins of an earlier start to stay registered.
    if (mWasRegistered) {
      Start(Launcher(), L"/regserver", folder);
      WaitFor(OcxKeysOpen, 30);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // The shipped program: its default script ends a "/regserver" start right
  // after the plug-in check.
  static std::wstring Launcher() { return BuildPath(ORVEX_BINARY_DIR "/micro-client.exe"); }
  static std::string Carried(const char* name) {
    return Bytes(std::filesystem::path(BuildPath(ORVEX_BINARY_DIR "/browser-plugins/")) / name);
  }

  std::filesystem::path folder;
  bool mWasRegistered = false;
};

}  // namespace

TEST_F(BrowserPluginsProgram, RegistersBothPluginsOnceAndAChangedControlAgain) {
  const std::filesystem::path ocx = InstalledFolder() / L"orvexgame.ocx";
  const std::filesystem::path npapi = InstalledFolder() / L"nporvexgame.dll";
  ASSERT_FALSE(Carried("orvexgame.ocx").empty());

  const PluginRun first = Start(Launcher(), L"/regserver", folder);
  EXPECT_EQ(first.exitCode, 1u) << first.tail;  // the script's abort
  EXPECT_EQ(first.npapiRegistrations, 1u) << first.tail;
  EXPECT_EQ(first.ocxRegistrations, 1u) << first.tail;
  EXPECT_EQ(Bytes(ocx), Carried("orvexgame.ocx"));
  EXPECT_EQ(Bytes(npapi), Carried("nporvexgame.dll"));
  // The NPAPI entry, written by the launcher itself.
  EXPECT_EQ(Text(HKEY_CURRENT_USER, kNpapiKey, L"Path"), npapi.wstring());
  EXPECT_EQ(Text(HKEY_CURRENT_USER, kNpapiKey, L"Description"), L"Orvex Game 1.0.0.1");
  EXPECT_EQ(Text(HKEY_CURRENT_USER, kNpapiKey, L"ProductName"), L"Orvex Game");
  EXPECT_EQ(Text(HKEY_CURRENT_USER, kNpapiKey, L"Version"), L"1.0.0.1");
  EXPECT_EQ(Text(HKEY_CURRENT_USER, kNpapiKey, L"Vendor"), WIDEN(ORVEX_PLUGIN_COMPANY));
  EXPECT_TRUE(KeyOpens(HKEY_CURRENT_USER,
                       (std::wstring(kNpapiKey) + L"\\MimeTypes\\" WIDEN(ORVEX_NPAPI_MIME_TYPE)).c_str()));
  // The control's entries, written by regsvr32 loading the installed file.
  ASSERT_TRUE(WaitFor(OcxKeysOpen, 30));
  EXPECT_EQ(Text(HKEY_CLASSES_ROOT, kOcxKeys[0], L""), ocx.wstring());
  EXPECT_EQ(Text(HKEY_CLASSES_ROOT, kOcxKeys[1], L""), ocx.wstring());

  // Registered and current: the second start writes and registers nothing.
  const auto written = std::filesystem::last_write_time(ocx);
  const PluginRun second = Start(Launcher(), L"/regserver", folder);
  EXPECT_EQ(second.npapiRegistrations, 0u) << second.tail;
  EXPECT_EQ(second.ocxRegistrations, 0u) << second.tail;
  EXPECT_EQ(std::filesystem::last_write_time(ocx), written);

  // An older control in place: rewritten and registered again (regsvr32
  // puts back the value removed here); the NPAPI plug-in stays.
  {
    std::ofstream older(ocx, std::ios::binary | std::ios::trunc);
    older << "an older control";
  }
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CLASSES_ROOT, kOcxKeys[0], 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  ::RegDeleteValueW(key, L"ThreadingModel");
  ::RegCloseKey(key);
  const PluginRun third = Start(Launcher(), L"/regserver", folder);
  EXPECT_EQ(third.npapiRegistrations, 0u) << third.tail;
  EXPECT_EQ(third.ocxRegistrations, 1u) << third.tail;
  EXPECT_EQ(Bytes(ocx), Carried("orvexgame.ocx"));
  EXPECT_TRUE(WaitFor([] { return Text(HKEY_CLASSES_ROOT, kOcxKeys[0], L"ThreadingModel") == L"Apartment"; }, 30));
}

// A program without the plug-in resources (and with or without an installer
// in its directory) treats the plug-ins as registered or has nothing to
// install: no file, no key.
TEST_F(BrowserPluginsProgram, AProgramWithoutPluginsWritesNothing) {
  const std::filesystem::path installer = folder / L"orvexsetup.exe";
  for (bool withInstaller : {false, true}) {
    SCOPED_TRACE(withInstaller ? "installer present" : "no installer");
    if (withInstaller) std::ofstream(installer, std::ios::binary) << "MZ";
    {
      std::ofstream script(folder / L"launcher.lua", std::ios::binary);
      script << "_launcher.useCurrentPath = true\n_launcher:abort()\n";
    }
    const PluginRun run = Start(BuildPath(ORVEX_BINARY_DIR "/micro-client-noscript.exe"), L"", folder);
    EXPECT_EQ(run.exitCode, 1u) << run.tail;
    EXPECT_EQ(run.npapiRegistrations + run.ocxRegistrations, 0u) << run.tail;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_FALSE(std::filesystem::exists(InstalledFolder() / L"orvexgame.ocx"));
    EXPECT_FALSE(std::filesystem::exists(InstalledFolder() / L"nporvexgame.dll"));
    EXPECT_FALSE(KeyOpens(HKEY_CURRENT_USER, kNpapiKey));
    EXPECT_FALSE(AnyOcxKeyOpens());
  }
}

// The autorun value: the quoted path of the running program and a blank.
TEST_F(BrowserPluginsProgram, TheAutorunValueIsTheQuotedProgramPath) {
  const std::wstring name = L"Orvex autorun " + std::to_wstring(::GetCurrentProcessId());
  const std::filesystem::path program = folder / L"micro client copy.exe";
  std::filesystem::copy_file(BuildPath(ORVEX_BINARY_DIR "/micro-client-noscript.exe"), program);
  {
    std::ofstream script(folder / L"launcher.lua", std::ios::binary);
    std::string title(name.begin(), name.end());
    script << "_launcher.title = '" << title << "'\n_launcher.useCurrentPath = true\n_launcher.appAutoStart = true\n";
  }
  // The entry is written before the stage loop, which then keeps running.
  const wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  LauncherRun run(L"\"" + program.wstring() + L"\"", folder.wstring());
  ASSERT_TRUE(run.WaitForLine(L"[MC] Show web page", 30)) << run.Tail();
  const std::wstring value = Text(HKEY_CURRENT_USER, kRun, name.c_str());
  run.Kill();
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRun, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    ::RegDeleteValueW(key, name.c_str());
    ::RegCloseKey(key);
  }
  EXPECT_EQ(value, L"\"" + program.wstring() + L"\" ") << run.Tail();
}

// The control cannot be installed (its older file is held open): when the
// player closes the launcher, the plug-in window is shown and its close
// button ends the program.
TEST_F(BrowserPluginsProgram, ThePluginPromptShowsWhenTheLauncherIsClosedUnregistered) {
  const std::wstring site = DemoSite();
  ASSERT_FALSE(site.empty()) << "ORVEX_DEMO_SITE names no demo site (run-tests.sh starts one)";
  const std::filesystem::path ocx = InstalledFolder() / L"orvexgame.ocx";
  std::filesystem::create_directories(InstalledFolder());
  { std::ofstream(ocx, std::ios::binary) << "an older control"; }
  HANDLE held = ::CreateFileW(ocx.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::wstring appName = L"mcplugins" + std::to_wstring(::GetCurrentProcessId());
  WriteDemoSiteConfig(folder, std::string(site.begin(), site.end()),
                      "  shortName = '" + std::string(appName.begin(), appName.end()) + "',\n  pluginInstallerURL = '',\n");

  bool promptShown = false;
  DWORD exitCode = 0;
  {
    LauncherRun run(L"\"" + Launcher() + L"\" " + site + L"/game/play?sid=1", folder.wstring());
    HWND main = run.FindWindow(L"Orvex Main Window", true, 30);
    EXPECT_NE(main, nullptr) << run.Tail();
    EXPECT_EQ(run.Count(L"[MC] Register ocx plugin"), 0u) << run.Tail();
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    HWND box = run.FindWindow(L"#32770", true, 30);
    EXPECT_NE(box, nullptr) << run.Tail();
    ::PostMessageW(box, WM_COMMAND, IDYES, 0);
    HWND prompt = run.FindWindow(L"Orvex Frame Window", true, 30);
    promptShown = prompt != nullptr && !run.WaitForExit(0);
    if (prompt != nullptr) ::PostMessageW(prompt, WM_CLOSE, 0, 0);
    EXPECT_TRUE(run.WaitForExit(30)) << run.Tail();
    exitCode = run.ExitCode();
  }
  ::CloseHandle(held);
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(_wgetenv(L"USERPROFILE")) / L"orvex" / appName, ignored);
  EXPECT_TRUE(promptShown);
  EXPECT_EQ(exitCode, 0u);
}
