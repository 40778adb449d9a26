/*
 * Tests the mapping from Windows version numbers to the engine's version codes, first as a plain
 * table and then through the real system query. For the query, a registry override makes Wine
 * report a chosen version to a copy of the helper program, which runs as a child and reports the
 * code it found.
 */
#include "engine/platform/win32/SystemInfo.h"

#include <gtest/gtest.h>

#include "engine/platform/win32/PlatformTestSupport.h"
#include "engine/platform/win32/Process.h"

using namespace Orvex;
using namespace OrvexTest;

// Pairs outside the known ones give 0, as 5.3 does, and so does 10.0; 6.1 and 6.3 share code 5.
TEST(SystemInfo, VersionCodeTable) {
  struct Case {
    _dword major, minor, code;
  } cases[] = {{5, 0, 1}, {5, 1, 2}, {5, 2, 3}, {6, 0, 4}, {6, 1, 5}, {6, 3, 5},
               {10, 0, 0}, {4, 0, 0}, {5, 3, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SystemInfo::VersionCodeOf(c.major, c.minor), c.code) << c.major << "." << c.minor;
  }
}

namespace {

// Sets the Windows version that Wine reports to one program, for the
// scope's duration.
class WineVersionOverride {
 public:
  // Wine looks the key up by the program's file name, so other programs keep their version. The
  // size counts bytes with the terminator: "win7" takes (4 + 1) * 2 = 10.
  WineVersionOverride(const std::wstring& program, const wchar_t* version)
      : mKey(L"Software\\Wine\\AppDefaults\\" + program) {
    HKEY key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, mKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
      ::RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                       static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
      ::RegCloseKey(key);
    }
  }
  ~WineVersionOverride() { ::RegDeleteKeyW(HKEY_CURRENT_USER, mKey.c_str()); }

 private:
  std::wstring mKey;
};

bool RunsUnderWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

}  // namespace

// The real query, in a program that Wine tells each version in turn.
TEST(SystemInfo, VersionCodeOfTheRunningSystem) {
  if (!RunsUnderWine()) GTEST_SKIP() << "the reported version can only be chosen under Wine";
  ScratchDirectory directory(L"version");
  const std::wstring program = L"orvex_version_probe.exe";
  const std::wstring helper = PlaceHelper(directory.Path(), program);
  ScopedVariable out(L"ORVEX_HELPER_OUT", directory / L"report.txt");
  struct Case {
    const wchar_t* wineVersion;
    // These follow the table above: winxp is 5.1 and gives 2, vista is 6.0 and gives 4.
    const wchar_t* code;
  } cases[] = {{L"win10", L"0"}, {L"win7", L"5"}, {L"vista", L"4"}, {L"winxp", L"2"}};
  for (const Case& c : cases) {
    WineVersionOverride version(program, c.wineVersion);
    ::DeleteFileW((directory / L"report.txt").c_str());
    // The override must exist and the last round's report be gone before this start, or the wait
    // would return the old report at once.
    ASSERT_TRUE(Process::StartProgram(E(helper), u"", u""));
    const Report report = WaitForReport(directory / L"report.txt");
    ASSERT_EQ(report.count(L"version"), 1u) << c.wineVersion;
    EXPECT_EQ(report.at(L"version").front(), c.code) << c.wineVersion;
  }
}
