// The program's start-up scripts, run for real: config.lua and launcher.lua
// from the current directory or from the program's resources.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "launcher/core/win32/ChildProcess.h"

using namespace Orvex::Testing;

namespace {

std::wstring Program(const char* name) { return L"\"" + BuildPath((std::string(ORVEX_BINARY_DIR "/") + name).c_str()) + L"\""; }

// A fresh directory that the test makes current while the program runs.
class ScriptDirectory {
 public:
  ScriptDirectory() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    static int sCount = 0;
    mPath = std::wstring(temp) + L"mc-scripts-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(++sCount);
    ::CreateDirectoryW(mPath.c_str(), nullptr);
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    mPrevious = previous;
    ::SetCurrentDirectoryW(mPath.c_str());
  }
  ~ScriptDirectory() {
    ::SetCurrentDirectoryW(mPrevious.c_str());
    for (const wchar_t* name : {L"config.lua", L"launcher.lua"}) ::DeleteFileW((mPath + L"\\" + name).c_str());
    ::RemoveDirectoryW(mPath.c_str());
  }
  void Write(const wchar_t* name, const std::string& text) const {
    HANDLE file = ::CreateFileW((mPath + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    ::CloseHandle(file);
  }
  // Names of everything in the directory.
  std::vector<std::wstring> Entries() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((mPath + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..") names.push_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
  }

 private:
  std::wstring mPath;
  std::wstring mPrevious;
};

bool Contains(const ProcessResult& run, const std::wstring& text) {
  return std::any_of(run.debugTexts.begin(), run.debugTexts.end(),
                     [&text](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
}

// Counts the visible top-level windows of a process, looking at every
// window of the system every millisecond while the process runs (a window
// that lives for less than that could go unseen).
class ShownWindows {
 public:
  static int WhileRunning(std::wstring commandLine, DWORD limitMs) {
    PROCESS_INFORMATION process = {};
    if (!ProcessStart().Run(commandLine, process)) return -1;
    Watch watch = {process.dwProcessId, 0};
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < limitMs && watch.shown == 0) {
      ::EnumWindows(Count, reinterpret_cast<LPARAM>(&watch));
      if (::WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, 5000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return watch.shown;
  }

 private:
  struct Watch {
    DWORD processId;
    int shown;
  };
  static BOOL CALLBACK Count(HWND window, LPARAM data) {
    Watch* watch = reinterpret_cast<Watch*>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == watch->processId && ::IsWindowVisible(window)) ++watch->shown;
    return TRUE;
  }
};

}  // namespace

TEST(StartupScriptsProgram, ConfigScriptThatAbortsEndsTheProgramWithOneAfterPrinting) {
  ScriptDirectory directory;
  directory.Write(L"config.lua", "print('config ran', 1 + 1)\n_launcher:abort()\nprint('after abort')\n");
  const ProcessResult run = RunUnderDebugger(Program("micro-client.exe"));
  ASSERT_TRUE(run.started) << "error " << run.startError;
  EXPECT_EQ(1u, run.exitCode);
  EXPECT_TRUE(Contains(run, L"[KL] Lua ScriptManager Created"));
  const auto printed = std::find(run.debugTexts.begin(), run.debugTexts.end(), L"config ran, 2");
  EXPECT_NE(printed, run.debugTexts.end());
  EXPECT_TRUE(Contains(run, L"after abort"));  // abort ends start-up, not the script
  // Nothing was created in the current directory.
  EXPECT_EQ(directory.Entries(), std::vector<std::wstring>{L"config.lua"});
}

TEST(StartupScriptsProgram, AbortingProgramShowsNoWindow) {
  // The watch sees the windows a program shows: a program that shows one.
  wchar_t system[MAX_PATH];
  ::GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(ShownWindows::WhileRunning(L"\"" + std::wstring(system) + L"\\notepad.exe\"", 20000), 0);

  ScriptDirectory directory;
  directory.Write(L"config.lua", "_launcher:abort()\n");
  EXPECT_EQ(0, ShownWindows::WhileRunning(Program("micro-client.exe"), 20000));
}

TEST(StartupScriptsProgram, ScriptErrorIsLoggedWithFileAndLineAndStartupGoesOn) {
  // The launcher without an embedded script reads launcher.lua from here.
  ScriptDirectory directory;
  directory.Write(L"config.lua", "_launcher.title = 'x'\nthis is not lua\n");
  directory.Write(L"launcher.lua", "print('launcher ran', _launcher.title)\n_launcher:abort()\n");
  const ProcessResult run = RunUnderDebugger(Program("micro-client-noscript.exe"));
  ASSERT_TRUE(run.started) << "error " << run.startError;
  EXPECT_TRUE(Contains(run, L"[LS] config.lua:2:"));
  // The broken chunk did not run at all; launcher.lua still did.
  EXPECT_TRUE(Contains(run, L"launcher ran, "));
  EXPECT_FALSE(Contains(run, L"launcher ran, x"));
  EXPECT_EQ(1u, run.exitCode);

  // A run-time error in launcher.lua is logged with its line too.
  directory.Write(L"config.lua", "print('config fine')\n");
  directory.Write(L"launcher.lua", "local t = nil\nprint(t.field)\n");
  const ProcessResult failing = RunUnderDebugger(Program("micro-client-noscript.exe"));
  EXPECT_TRUE(Contains(failing, L"config fine"));
  EXPECT_TRUE(Contains(failing, L"[LS] launcher.lua:2:"));
  EXPECT_EQ(0u, failing.exitCode);
}

TEST(StartupScriptsProgram, EmbeddedLauncherScriptWinsOverAFileOfThatName) {
  ScriptDirectory directory;
  directory.Write(L"config.lua", "print('file config')\n");
  directory.Write(L"launcher.lua", "print('file launcher')\n");
  const ProcessResult run = RunUnderDebugger(Program("micro-client-scripttest.exe"));
  ASSERT_TRUE(run.started) << "error " << run.startError;
  // The test copy carries no config.lua: the file runs.
  EXPECT_TRUE(Contains(run, L"file config"));
  // Its launcher.lua is stored compressed: it was expanded and run instead of the file.
  EXPECT_TRUE(Contains(run, L"embedded launcher, _Launcher"));
  EXPECT_FALSE(Contains(run, L"file launcher"));
  EXPECT_EQ(1u, run.exitCode);
}
