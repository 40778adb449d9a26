// The typical run from inside Wine (see bench/win32/typical_run_bench.py):
//   orvex_typical_run_bench <journal file> <program> [args]
// removes the sample loader's journal, starts the command line and prints
// "first_frame_ms=N" once the journal shows the game's first render (the
// time from the process start). It then takes commands on standard input,
// one a line:
//   minimise  minimises the launcher's main window as its title bar would,
//             prints "minimised" once it is
//   end       the player's exit: restores the main window, closes it,
//             answers the exit question yes, prints "exit=CODE" once the
//             program has ended
// The end of standard input ends the program if it still runs.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "bench/win32/LauncherWindows.h"
#include "bench/win32/StarterReport.h"

namespace {

using OrvexBench::Fail;
using OrvexBench::FindShownWindow;
using OrvexBench::kMainClass;
using OrvexBench::Now;

// Follows the journal as the loader appends to it: reads it again only when
// it has grown.
class JournalWatch {
 public:
  explicit JournalWatch(std::wstring path) : mPath(std::move(path)) {}

  bool Holds(const char* text) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(mPath.c_str(), GetFileExInfoStandard, &data)) return false;
    const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (size == mSize) return false;
    HANDLE file = ::CreateFileW(mPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string content(static_cast<size_t>(size), '\0');
    DWORD got = 0;
    const BOOL read = ::ReadFile(file, &content[0], DWORD(content.size()), &got, nullptr);
    ::CloseHandle(file);
    if (!read) return false;
    mSize = size;
    content.resize(got);
    return content.find(text) != std::string::npos;
  }

 private:
  std::wstring mPath;
  unsigned long long mSize = ~0ull;
};

// Minimises or restores the main window as its title bar and its taskbar
// button would.
bool Iconify(DWORD processId, bool minimise) {
  HWND main = FindShownWindow(processId, kMainClass);
  if (main == nullptr) return false;
  ::PostMessageW(main, WM_SYSCOMMAND, minimise ? SC_MINIMIZE : SC_RESTORE, 0);
  for (int waited = 0; waited < 10000; waited += 50) {
    if ((::IsIconic(main) != FALSE) == minimise) return true;
    ::Sleep(50);
  }
  return false;
}

int Run(const std::wstring& journal, std::wstring commandLine) {
  ::DeleteFileW(journal.c_str());
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  const double start = Now();
  if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return Fail("the launcher did not start");
  }
  JournalWatch watch(journal);
  double frame = -1;
  bool ended = false;
  while (Now() - start < 120000.0) {
    if (watch.Holds("_OrvexRender")) {
      frame = Now();
      break;
    }
    if (::WaitForSingleObject(process.hProcess, 2) == WAIT_OBJECT_0) {
      ended = true;
      break;
    }
  }
  int result = 0;
  if (frame < 0) {
    result = Fail(ended ? "the launcher ended before the game's first frame" : "no game frame within 120 s");
  } else {
    std::printf("first_frame_ms=%.1f\n", frame - start);
    std::fflush(stdout);
    char line[64];
    while (!ended && std::fgets(line, sizeof(line), stdin) != nullptr) {
      if (std::strncmp(line, "minimise", 8) == 0) {
        if (!Iconify(process.dwProcessId, true)) {
          result = Fail("the main window did not minimise");
          break;
        }
        std::printf("minimised\n");
      } else if (std::strncmp(line, "end", 3) == 0) {
        if (!Iconify(process.dwProcessId, false)) {
          result = Fail("the main window did not come back from the taskbar");
          break;
        }
        if (!OrvexBench::ExitWithConfirmation(process.hProcess, process.dwProcessId)) {
          result = Fail("the launcher did not end after the exit question");
          break;
        }
        ended = true;
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        std::printf("exit=%lu\n", static_cast<unsigned long>(code));
      }
      std::fflush(stdout);
    }
  }
  if (!ended) {
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, 10000);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Fail("usage: orvex_typical_run_bench <journal file> <program> [args]");
  // The program quoted; its arguments as they are (the launcher reads its
  // start address from the raw command line).
  std::wstring commandLine = std::wstring(L"\"") + argv[2] + L"\"";
  for (int i = 3; i < argc; ++i) commandLine += std::wstring(L" ") + argv[i];
  return Run(argv[1], commandLine);
}
