#pragma once

// Test helper: starts a process, trying again when the start fails at
// once. Under a loaded Wine a start now and then fails with no fault of
// the program's; three tries tell that apart from a program that cannot
// start.

#include <windows.h>

#include <cstdio>
#include <string>

namespace Orvex::Testing {

struct ProcessStart {
  bool inheritHandles = false;
  DWORD flags = 0;
  const wchar_t* folder = nullptr;  // the child's working directory, or ours
  STARTUPINFOW startup = {};

  ProcessStart() { startup.cb = sizeof(startup); }

  // True with `process` filled in; otherwise `error` holds the system's
  // error of the last try.
  bool Run(const std::wstring& commandLine, PROCESS_INFORMATION& process) {
    error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt != 0) ::Sleep(200);
      std::wstring writable = commandLine;  // the call may write into it
      process = PROCESS_INFORMATION{};
      if (::CreateProcessW(nullptr, &writable[0], nullptr, nullptr, inheritHandles ? TRUE : FALSE, flags, nullptr,
                           folder, &startup, &process)) {
        return true;
      }
      error = ::GetLastError();
      std::fprintf(stderr, "Starting a process failed with error %lu%s\n", error, attempt < 2 ? ", trying again" : "");
    }
    return false;
  }

  DWORD error = 0;
};

}  // namespace Orvex::Testing
