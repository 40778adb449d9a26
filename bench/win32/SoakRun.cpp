// The soak run from inside Wine (see bench/win32/soak_run.py):
//   orvex_soak_run <cycles> <journal> <counts> <log folder> <program> [args]
// starts the launcher and plays cycles of the typical run against the demo
// site: each cycle waits for the game's first frame (the sample loader's
// first render of a new game in its journal) and then ends the game in
// turn by a refresh (the menu-bar refresh item), a server switch (the next
// server in the server window's list) or a log-off (the site plays itself
// back into the game); every 10th cycle the boss key hides the launcher
// first, the cycle ends by itself while it is hidden (a log-off), no window
// of the launcher may show as the next one begins, and the key brings it
// back. The game after the last cycle ends with the exit
// question answered yes. It prints one line per cycle and, after cycle 10
// and after the last,
// "figures <cycle> <counts> logs=<bytes>": the sample loader's counts of
// the launcher's process taken at the latest game's creation, and the
// size of the launcher's log files. Exit code 0 when every cycle passed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/win32/LauncherWindows.h"
#include "bench/win32/StarterReport.h"

namespace {

using OrvexBench::Fail;
using OrvexBench::FindShownWindow;
using OrvexBench::kFrameClass;
using OrvexBench::kMainClass;

const UINT kChangeServer = 1124;
const UINT kLogoff = 1125;
const WPARAM kRefreshCommand = 1001;
const WPARAM kServerFrame = 1;
const DWORD kCycleMilliseconds = 60000;

std::string ReadAll(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string content;
  char chunk[65536];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) content.append(chunk, got);
  ::CloseHandle(file);
  return content;
}

// Whole lines, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    size_t length = end - start;
    if (length > 0 && text[end - 1] == '\r') --length;
    lines.push_back(text.substr(start, length));
  }
  return lines;
}

// The games that have rendered their first frame.
size_t FirstFrames(const std::string& journal) {
  size_t count = 0;
  const std::string tail = " frame=0";
  for (const std::string& line : Lines(journal)) {
    if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
        line.find(" _OrvexRender ") != std::string::npos) {
      ++count;
    }
  }
  return count;
}

// The size of the process's log files in the folder.
unsigned long long LogBytes(const std::wstring& folder, DWORD processId) {
  const std::wstring pattern = folder + L"\\*-mc" + std::to_wstring(processId) + L"-*.log";
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  unsigned long long bytes = 0;
  do {
    bytes += (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return bytes;
}

struct FrameSearch {
  DWORD processId;
  HWND found;
};

// The server window: the launcher's frame window that holds a drop-down list.
BOOL CALLBACK MatchServerFrame(HWND window, LPARAM data) {
  FrameSearch& search = *reinterpret_cast<FrameSearch*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t kind[64] = {};
  ::GetClassNameW(window, kind, 64);
  if (owner != search.processId || std::wcscmp(kind, kFrameClass) != 0) return TRUE;
  if (::FindWindowExW(window, nullptr, L"ComboBox", nullptr) == nullptr) return TRUE;
  search.found = window;
  return FALSE;
}

class Soak {
 public:
  Soak(std::wstring journal, std::wstring counts, std::wstring logs)
      : mJournal(std::move(journal)), mCounts(std::move(counts)), mLogs(std::move(logs)) {}

  int Run(std::wstring commandLine, int cycles) {
    ::DeleteFileW(mJournal.c_str());
    ::DeleteFileW(mCounts.c_str());
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &mProcess)) {
      return Fail("the launcher did not start");
    }
    int result = 0;
    // Each cycle is one game, ended by its action; the game after the last
    // cycle is measured and ended by the player's exit.
    for (int cycle = 1; cycle <= cycles + 1 && result == 0; ++cycle) {
      const DWORD start = ::GetTickCount();
      if (!WaitForGame(size_t(cycle))) {
        result = Fail(("cycle " + std::to_string(cycle) + ": no game frame").c_str());
        break;
      }
      if (cycle == 11 || cycle == cycles + 1) Figures(cycle - 1);
      const bool hidden = cycle % 10 == 0 && cycle <= cycles;
      // A hidden launcher's cycle ends by itself (a log-off of the game's):
      // refresh and server switch are the player's, from windows on screen.
      const char* action = cycle > cycles ? "exit"
                           : hidden       ? "logoff"
                           : cycle % 3 == 1 ? "refresh"
                           : cycle % 3 == 2 ? "switch"
                                            : "logoff";
      if (hidden && !BossKeyHides()) {
        result = Fail(("cycle " + std::to_string(cycle) + ": the boss key did not hide the launcher").c_str());
        break;
      }
      if (!End(action)) {
        result = Fail(("cycle " + std::to_string(cycle) + ": " + action + " failed").c_str());
        break;
      }
      if (hidden && !StaysHiddenUntilTheKey()) {
        result = Fail(("cycle " + std::to_string(cycle) + ": a window showed while hidden, or the key did not bring "
                       "the launcher back").c_str());
        break;
      }
      std::printf("cycle %d %s %lu ms\n", cycle, action, static_cast<unsigned long>(::GetTickCount() - start));
      std::fflush(stdout);
    }
    if (::WaitForSingleObject(mProcess.hProcess, 0) != WAIT_OBJECT_0) {
      ::TerminateProcess(mProcess.hProcess, 1);
      ::WaitForSingleObject(mProcess.hProcess, 10000);
    }
    DWORD code = 0;
    ::GetExitCodeProcess(mProcess.hProcess, &code);
    std::printf("exit=%lu\n", static_cast<unsigned long>(code));
    ::CloseHandle(mProcess.hThread);
    ::CloseHandle(mProcess.hProcess);
    return result;
  }

 private:
  // The game's first frame of the nth game.
  bool WaitForGame(size_t nth) {
    for (DWORD waited = 0; waited < kCycleMilliseconds; waited += 50) {
      if (FirstFrames(ReadAll(mJournal)) >= nth && Main() != nullptr) return true;
      if (::WaitForSingleObject(mProcess.hProcess, 50) == WAIT_OBJECT_0) return false;
    }
    return false;
  }
  HWND Main() { return FindShownWindow(mProcess.dwProcessId, kMainClass); }

  void Figures(int cycle) {
    const std::vector<std::string> counts = Lines(ReadAll(mCounts));
    std::printf("figures %d %s logs=%llu\n", cycle, counts.empty() ? "none" : counts.back().c_str(),
                LogBytes(mLogs, mProcess.dwProcessId));
    std::fflush(stdout);
  }

  static bool WaitVisible(HWND window, bool visible) {
    for (int waited = 0; waited < 10000; waited += 20) {
      if ((::IsWindowVisible(window) != FALSE) == visible) return true;
      ::Sleep(20);
    }
    return false;
  }

  // Pressed and released: the main window hides.
  bool BossKeyHides() {
    mMain = Main();
    if (mMain == nullptr) return false;
    ::PostMessageW(mMain, WM_HOTKEY, 0, 0);
    return WaitVisible(mMain, false);
  }

  // The cycle ended while hidden: for a while, as the next cycle begins,
  // no window of the launcher shows; then the key brings back the main window.
  bool StaysHiddenUntilTheKey() {
    for (int waited = 0; waited < 3000; waited += 50) {
      if (FindShownWindow(mProcess.dwProcessId, nullptr) != nullptr) return false;
      ::Sleep(50);
    }
    if (!::IsWindow(mMain)) return false;
    ::PostMessageW(mMain, WM_HOTKEY, 0, 0);
    const bool back = WaitVisible(mMain, true);
    mMain = nullptr;
    return back;
  }

  bool End(const char* action) {
    HWND main = mMain != nullptr ? mMain : Main();
    if (main == nullptr) return false;
    if (std::strcmp(action, "refresh") == 0) return ::PostMessageW(main, WM_COMMAND, kRefreshCommand, 0) != FALSE;
    if (std::strcmp(action, "logoff") == 0) return ::PostMessageW(main, kLogoff, 0, 0) != FALSE;
    if (std::strcmp(action, "switch") == 0) {
      FrameSearch search{mProcess.dwProcessId, nullptr};
      ::EnumWindows(MatchServerFrame, reinterpret_cast<LPARAM>(&search));
      if (search.found == nullptr) return false;
      HWND list = ::FindWindowExW(search.found, nullptr, L"ComboBox", nullptr);
      const LRESULT count = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
      const LRESULT selected = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
      if (count < 2) return false;
      ::SendMessageW(list, CB_SETCURSEL, WPARAM((selected + 1) % count), 0);
      return ::PostMessageW(main, kChangeServer, kServerFrame, 0) != FALSE;
    }
    // The player's exit.
    return OrvexBench::ExitWithConfirmation(mProcess.hProcess, mProcess.dwProcessId);
  }

  std::wstring mJournal;
  std::wstring mCounts;
  std::wstring mLogs;
  PROCESS_INFORMATION mProcess = {};
  // The main window while the boss key hides it.
  HWND mMain = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 6) return Fail("usage: orvex_soak_run <cycles> <journal> <counts> <log folder> <program> [args]");
  const int cycles = _wtoi(argv[1]);
  if (cycles < 1 || cycles > 100000) return Fail("cycles: 1 to 100000");
  std::wstring commandLine = std::wstring(L"\"") + argv[5] + L"\"";
  for (int i = 6; i < argc; ++i) commandLine += std::wstring(L" ") + argv[i];
  return Soak(argv[2], argv[3], argv[4]).Run(commandLine, cycles);
}
