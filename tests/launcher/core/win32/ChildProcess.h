#pragma once

// Test helpers that start real processes: one with its standard output
// collected through a pipe, one under a debug loop of our own that collects
// what the child sends to the debugger output.

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/win32/ProcessStart.h"

namespace Orvex::Testing {

// A path of the build tree (a Unix path) as Wine's Z: drive shows it.
inline std::wstring BuildPath(const char* unixPath) {
  std::wstring path = L"Z:";
  for (const char* p = unixPath; *p != 0; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  return path;
}

struct ProcessResult {
  bool started = false;
  DWORD startError = 0;  // the system's error when it did not start
  DWORD exitCode = 0xFFFFFFFF;
  std::string output;                    // standard output (RunCollectingOutput)
  std::vector<std::wstring> debugTexts;  // one entry per debugger output call (RunUnderDebugger)
};

// Closes the visible top-level windows of a process as they appear, as a
// user would who closes the launcher once it shows, until it is dropped.
// A question box (the exit question, an error box) is answered yes/OK.
class WindowCloser {
 public:
  explicit WindowCloser(DWORD processId)
      : mProcessId(processId), mThread([this] {
          while (!mStop) {
            ::EnumWindows(&WindowCloser::CloseIfOurs, reinterpret_cast<LPARAM>(this));
            ::Sleep(200);
          }
        }) {}
  ~WindowCloser() {
    mStop = true;
    mThread.join();
  }
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;

 private:
  static BOOL CALLBACK CloseIfOurs(HWND window, LPARAM self) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == reinterpret_cast<WindowCloser*>(self)->mProcessId && ::IsWindowVisible(window)) {
      wchar_t kind[16] = {};
      ::GetClassNameW(window, kind, 16);
      if (std::wstring(kind) == L"#32770") {
        ::PostMessageW(window, WM_COMMAND, ::GetDlgItem(window, IDYES) != nullptr ? IDYES : IDOK, 0);
      } else {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
      }
    }
    return TRUE;
  }

  DWORD mProcessId;
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

inline ProcessResult RunCollectingOutput(std::wstring commandLine) {
  ProcessResult result;
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  ProcessStart start;
  start.inheritHandles = true;
  start.flags = CREATE_NO_WINDOW;
  start.startup.dwFlags = STARTF_USESTDHANDLES;
  start.startup.hStdOutput = writeEnd;
  start.startup.hStdError = writeEnd;
  start.startup.hStdInput = nullptr;
  PROCESS_INFORMATION process = {};
  result.started = start.Run(commandLine, process);
  result.startError = start.error;
  ::CloseHandle(writeEnd);
  if (result.started) {
    WindowCloser closer(process.dwProcessId);
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(readEnd, chunk, sizeof(chunk), &got, nullptr) && got > 0) result.output.append(chunk, got);
    ::WaitForSingleObject(process.hProcess, 60000);
    ::GetExitCodeProcess(process.hProcess, &result.exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(readEnd);
  return result;
}

// What a debuggee wrote to the debugger output: wide text as it is, narrow
// text as the engine writes it (UTF-8).
inline std::wstring ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  std::wstring text;
  if (info.fUnicode) {
    std::vector<wchar_t> units(info.nDebugStringLength + 1u, 0);
    ::ReadProcessMemory(process, info.lpDebugStringData, units.data(), info.nDebugStringLength * sizeof(wchar_t),
                        nullptr);
    text.assign(units.data());
  } else {
    std::vector<char> bytes(info.nDebugStringLength + 1u, 0);
    ::ReadProcessMemory(process, info.lpDebugStringData, bytes.data(), info.nDebugStringLength, nullptr);
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), -1, nullptr, 0);
    std::vector<wchar_t> wide(size_t(units > 0 ? units : 1), 0);
    if (units > 0) ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), -1, wide.data(), units);
    text.assign(wide.data());
  }
  return text;
}

// The debug loop of a process this thread started as its only debuggee:
// each debugger-output text goes to onText; the loader's breakpoint is
// ours, every other exception the program's own. Answers the exit code
// (0xFFFFFFFF when no event came for the time given).
template <typename OnText>
inline DWORD DebugUntilExit(const PROCESS_INFORMATION& process, DWORD eventMilliseconds, OnText onText) {
  DWORD exitCode = 0xFFFFFFFF;
  for (bool running = true; running;) {
    DEBUG_EVENT event = {};
    if (!::WaitForDebugEvent(&event, eventMilliseconds)) break;
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile != nullptr) ::CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) ::CloseHandle(event.u.LoadDll.hFile);
        break;
      case OUTPUT_DEBUG_STRING_EVENT:
        onText(ReadDebugString(process.hProcess, event.u.DebugString));
        break;
      case EXCEPTION_DEBUG_EVENT:
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        exitCode = event.u.ExitProcess.dwExitCode;
        running = false;
        break;
      default:
        break;
    }
    ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  return exitCode;
}

// Runs the program as the only debuggee of this thread until it exits.
inline ProcessResult RunUnderDebugger(std::wstring commandLine) {
  ProcessResult result;
  ProcessStart start;
  start.flags = DEBUG_ONLY_THIS_PROCESS;
  PROCESS_INFORMATION process = {};
  result.started = start.Run(commandLine, process);
  result.startError = start.error;
  if (!result.started) return result;
  WindowCloser closer(process.dwProcessId);
  result.exitCode = DebugUntilExit(process, 60000, [&result](std::wstring text) {
    result.debugTexts.push_back(std::move(text));
  });
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return result;
}

}  // namespace Orvex::Testing
