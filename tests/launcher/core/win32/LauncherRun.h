#pragma once

// A launcher program run that a test steers while it runs: the program runs
// under a debug loop of its own thread, which collects what it writes to the
// debugger output (or, without a debugger, that thread follows the trace log
// file the program writes); the test waits for log lines, finds the
// program's windows and sends them what a player or another program would.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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
  // Starts the command line in the folder without a debugger, so that the
  // program opens its log files (its mc.cfg asks for them); the lines are
  // those of its trace log in the log folder, read while it runs.
  struct FollowLog {
    std::wstring folder;
  };
  LauncherRun(std::wstring commandLine, std::wstring folder, FollowLog log)
      : mThread([this, commandLine, folder, log]() mutable { Follow(commandLine, folder, log.folder); }) {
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
  // The program's visible top-level windows, of any class.
  std::vector<HWND> VisibleWindows() {
    std::pair<DWORD, std::vector<HWND>> seen(ProcessId(), {});
    ::EnumWindows(&LauncherRun::NoteVisible, reinterpret_cast<LPARAM>(&seen));
    return seen.second;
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
  static BOOL CALLBACK NoteVisible(HWND window, LPARAM data) {
    auto& seen = *reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == seen.first && ::IsWindowVisible(window)) seen.second.push_back(window);
    return TRUE;
  }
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

  // Starts the process and tells the waiting constructor; false when it
  // could not start (the run has then ended).
  bool Begin(std::wstring& commandLine, const std::wstring& folder, DWORD flags, PROCESS_INFORMATION& process) {
    ProcessStart start;
    start.flags = flags;
    start.folder = folder.c_str();
    const bool started = start.Run(commandLine, process);
    {
      std::lock_guard<std::mutex> lock(mLock);
      mStarted = started;
      mEnded = !started;
      mProcessId = process.dwProcessId;
    }
    mChanged.notify_all();
    return started;
  }
  void AddLines(std::vector<std::wstring> lines) {
    {
      std::lock_guard<std::mutex> lock(mLock);
      for (std::wstring& line : lines) mLines.push_back(std::move(line));
    }
    mChanged.notify_all();
  }
  void End(PROCESS_INFORMATION& process, DWORD exitCode) {
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    {
      std::lock_guard<std::mutex> lock(mLock);
      mExitCode = exitCode;
      mEnded = true;
    }
    mChanged.notify_all();
  }

  void Debug(std::wstring& commandLine, const std::wstring& folder) {
    PROCESS_INFORMATION process;
    if (!Begin(commandLine, folder, DEBUG_ONLY_THIS_PROCESS, process)) return;
    End(process, DebugUntilExit(process, 120000, [this](std::wstring text) { AddLines({std::move(text)}); }));
  }

  void Follow(std::wstring& commandLine, const std::wstring& folder, const std::wstring& logFolder) {
    PROCESS_INFORMATION process;
    if (!Begin(commandLine, folder, 0, process)) return;
    size_t taken = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (bool exited = false; !exited;) {
      exited = ::WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0;
      if (!exited && std::chrono::steady_clock::now() >= end) ::TerminateProcess(process.hProcess, 99);
      std::vector<std::wstring> lines = LogLines(logFolder, process.dwProcessId);
      if (lines.size() <= taken) continue;
      AddLines(std::vector<std::wstring>(lines.begin() + std::ptrdiff_t(taken), lines.end()));
      taken = lines.size();
    }
    DWORD exitCode = 0xFFFFFFFF;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    End(process, exitCode);
  }

  // The whole lines of the process's trace log ("*-mc<pid>-[Trace].log",
  // UTF-16LE with a byte-order mark), read beside the writer.
  static std::vector<std::wstring> LogLines(const std::wstring& logFolder, DWORD processId) {
    std::vector<std::wstring> lines;
    const std::wstring pattern = logFolder + L"\\*-mc" + std::to_wstring(processId) + L"-[Trace].log";
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return lines;
    ::FindClose(search);
    HANDLE file = ::CreateFileW((logFolder + L"\\" + found.cFileName).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) return lines;
    std::wstring text;
    wchar_t chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got >= sizeof(wchar_t)) {
      text.append(chunk, got / sizeof(wchar_t));
    }
    ::CloseHandle(file);
    size_t at = !text.empty() && text[0] == 0xFEFF ? 1 : 0;
    for (size_t next; (next = text.find(L"\r\n", at)) != std::wstring::npos; at = next + 2) {
      lines.push_back(text.substr(at, next - at));
    }
    return lines;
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
