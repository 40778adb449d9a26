#pragma once

// A launcher program run that a test steers while it runs: the program runs
// under a debug loop of its own thread, which collects what it writes to the
// debugger output; the test waits for log lines, finds the program's
// windows and sends them what a player or another program would.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "launcher/core/win32/ChildProcess.h"

namespace Orvex::Testing {

class LauncherRun {
 public:
  // Starts the command line in the folder.
  LauncherRun(std::wstring commandLine, std::wstring folder)
      : mThread([this, commandLine, folder]() mutable { Debug(commandLine, folder); }) {
    std::unique_lock<std::mutex> lock(mLock);
    mChanged.wait_for(lock, std::chrono::seconds(30), [this] { return mStarted || mEnded; });
  }
  ~LauncherRun() {
    if (!WaitForExit(1)) Kill();
    mThread.join();
  }
  LauncherRun(const LauncherRun&) = delete;
  LauncherRun& operator=(const LauncherRun&) = delete;

  bool Started() {
    std::lock_guard<std::mutex> lock(mLock);
    return mStarted;
  }
  DWORD ProcessId() {
    std::lock_guard<std::mutex> lock(mLock);
    return mProcessId;
  }

  // Waits until a log line holds the text (counting from the start of the
  // run, the nth such line); false when the program ends or time runs out
  // first.
  bool WaitForLine(const std::wstring& text, int seconds = 30, size_t nth = 1) {
    std::unique_lock<std::mutex> lock(mLock);
    return mChanged.wait_for(lock, std::chrono::seconds(seconds), [&] { return CountLocked(text) >= nth || mEnded; }) &&
           CountLocked(text) >= nth;
  }
  size_t Count(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(mLock);
    return CountLocked(text);
  }
  // The last lines of the log, for failure messages.
  std::string Tail(size_t lines = 40) {
    std::lock_guard<std::mutex> lock(mLock);
    std::wstring tail;
    for (size_t i = mLines.size() > lines ? mLines.size() - lines : 0; i < mLines.size(); ++i) tail += L"  | " + mLines[i];
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, tail.c_str(), int(tail.size()), nullptr, 0, nullptr, nullptr);
    std::string text(size_t(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, tail.c_str(), int(tail.size()), &text[0], bytes, nullptr, nullptr);
    return text;
  }

  bool WaitForExit(int seconds) {
    std::unique_lock<std::mutex> lock(mLock);
    return mChanged.wait_for(lock, std::chrono::seconds(seconds), [this] { return mEnded; });
  }
  DWORD ExitCode() {
    std::lock_guard<std::mutex> lock(mLock);
    return mExitCode;
  }
  void Kill() {
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, ProcessId());
    if (process != nullptr) {
      ::TerminateProcess(process, 99);
      ::CloseHandle(process);
    }
    WaitForExit(10);
  }

  // The program's first top-level window of the class (visible ones only
  // when asked), waiting for it up to the time given.
  HWND FindWindow(const wchar_t* className, bool visibleOnly, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      Search search{ProcessId(), className, visibleOnly, nullptr};
      ::EnumWindows(&LauncherRun::Match, reinterpret_cast<LPARAM>(&search));
      if (search.found != nullptr || std::chrono::steady_clock::now() >= end) return search.found;
      ::Sleep(100);
    }
  }
  // Whether a window becomes visible (or hidden) within the time given.
  static bool WaitVisible(HWND window, bool visible, int seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while ((::IsWindowVisible(window) != FALSE) != visible) {
      if (std::chrono::steady_clock::now() >= end) return false;
      ::Sleep(50);
    }
    return true;
  }

 private:
  struct Search {
    DWORD processId;
    const wchar_t* className;
    bool visibleOnly;
    HWND found;
  };
  static BOOL CALLBACK Match(HWND window, LPARAM data) {
    Search& search = *reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || (search.visibleOnly && !::IsWindowVisible(window))) return TRUE;
    wchar_t kind[64] = {};
    ::GetClassNameW(window, kind, 64);
    if (std::wstring(kind) != search.className) return TRUE;
    search.found = window;
    return FALSE;
  }

  size_t CountLocked(const std::wstring& text) const {
    return size_t(std::count_if(mLines.begin(), mLines.end(),
                                [&text](const std::wstring& line) { return line.find(text) != std::wstring::npos; }));
  }

  void Debug(std::wstring& commandLine, const std::wstring& folder) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    const bool started = ::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS,
                                          nullptr, folder.c_str(), &startup, &process) != FALSE;
    {
      std::lock_guard<std::mutex> lock(mLock);
      mStarted = started;
      mEnded = !started;
      mProcessId = process.dwProcessId;
    }
    mChanged.notify_all();
    if (!started) return;
    const DWORD exitCode = DebugUntilExit(process, 120000, [this](std::wstring text) {
      {
        std::lock_guard<std::mutex> lock(mLock);
        mLines.push_back(std::move(text));
      }
      mChanged.notify_all();
    });
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    {
      std::lock_guard<std::mutex> lock(mLock);
      mExitCode = exitCode;
      mEnded = true;
    }
    mChanged.notify_all();
  }

  std::mutex mLock;
  std::condition_variable mChanged;
  bool mStarted = false;
  bool mEnded = false;
  DWORD mProcessId = 0;
  DWORD mExitCode = 0xFFFFFFFF;
  std::vector<std::wstring> mLines;
  std::thread mThread;
};

}  // namespace Orvex::Testing
