// The launcher program in frame mode: a page that config.lua adds with
// addWebWindow is navigated to its address at the end of start-up.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "launcher/core/win32/ChildProcess.h"

using namespace Orvex::Testing;

namespace {

bool Contains(const ProcessResult& run, const std::wstring& text) {
  return std::any_of(run.debugTexts.begin(), run.debugTexts.end(),
                     [&text](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
}

}  // namespace

TEST(FramePage, TheFramePageIsNavigatedToItsAddressAtTheEndOfStartup) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"mc-frame-page-" + std::to_wstring(::GetCurrentProcessId());
  ::CreateDirectoryW(folder.c_str(), nullptr);
  wchar_t previous[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, previous);
  ::SetCurrentDirectoryW(folder.c_str());
  const std::string script =
      "_launcher:addWebWindow(10, 20, 300, 200, 'http://127.0.0.1:9/first.html', 2, true, 0)\n"
      "_launcher:addWebWindow(0, 0, 0, 0, 'http://127.0.0.1:9/ignored.html', 0, false, 6)\n";
  HANDLE file = ::CreateFileW((folder + L"\\config.lua").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, script.data(), DWORD(script.size()), &written, nullptr);
  ::CloseHandle(file);

  const ProcessResult run =
      RunUnderDebugger(L"\"" + BuildPath(ORVEX_BINARY_DIR "/micro-client-noscript.exe") + L"\"");
  ::SetCurrentDirectoryW(previous);
  ::DeleteFileW((folder + L"\\config.lua").c_str());
  ::RemoveDirectoryW(folder.c_str());

  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_TRUE(Contains(run, L"[MC] Add page at: http://127.0.0.1:9/first.html"));
  // Frame window 6 does not exist: the second call did nothing.
  EXPECT_FALSE(Contains(run, L"ignored.html"));
  // Wine here draws no page through the control: the page layer loads it.
  EXPECT_TRUE(Contains(run, L"[MC] Web pages use the page layer"));
  EXPECT_TRUE(Contains(run, L"[MC] Page layer loads: http://127.0.0.1:9/first.html"));
}
