// The launcher's game stage with the loader already on disk, measured from
// inside Wine (see bench/win32/loader_host_bench.py):
//   orvex_game_frame_bench <seconds> <loader file> <app name> <command line>
// puts the loader file where the launcher keeps it for that application
// name, starts the command line under a debugger that reads its log lines,
// prints "page_to_frame_ms=N" (from the game page's arrival, "[MC] Found
// game url", to the game's first frame, "[MC] First game frame") and
// "game_size=WxH" (the game window's client area), lets the game run for the
// seconds given, then closes the main window and answers the exit question,
// so that the launcher unloads the game as a player's exit would.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "bench/win32/LauncherWindows.h"
#include "bench/win32/StarterReport.h"

namespace {

using OrvexBench::Fail;
using OrvexBench::FindShownWindow;
using OrvexBench::kMainClass;
using OrvexBench::Now;

// The loader directory of an application: the profile's orvex\<name>.
bool PlaceLoader(const std::wstring& loader, const std::wstring& appName) {
  wchar_t profile[MAX_PATH] = {};
  if (::GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH) == 0) return false;
  std::wstring folder = std::wstring(profile) + L"\\orvex";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  folder += L"\\" + appName;
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return ::CopyFileW(loader.c_str(), (folder + L"\\tavrine.lod").c_str(), FALSE) != 0;
}

std::wstring ReadDebugText(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  const size_t units = info.nDebugStringLength;
  if (units == 0 || units > 8192) return std::wstring();
  if (info.fUnicode) {
    std::wstring text(units, L'\0');
    SIZE_T got = 0;
    ::ReadProcessMemory(process, info.lpDebugStringData, &text[0], units * sizeof(wchar_t), &got);
    text.resize(got / sizeof(wchar_t));
    return text;
  }
  std::string narrow(units, '\0');
  SIZE_T got = 0;
  ::ReadProcessMemory(process, info.lpDebugStringData, &narrow[0], units, &got);
  return std::wstring(narrow.begin(), narrow.begin() + got);
}

BOOL CALLBACK MatchChild(HWND window, LPARAM data) {
  wchar_t kind[64] = {};
  ::GetClassNameW(window, kind, 64);
  if (std::wcscmp(kind, kMainClass) != 0) return TRUE;
  *reinterpret_cast<HWND*>(data) = window;
  return FALSE;
}

void PrintGameSize(DWORD processId) {
  HWND main = FindShownWindow(processId, kMainClass);
  HWND game = nullptr;
  if (main != nullptr) ::EnumChildWindows(main, MatchChild, reinterpret_cast<LPARAM>(&game));
  RECT client = {0, 0, 0, 0};
  if (game != nullptr) ::GetClientRect(game, &client);
  std::printf("game_size=%ldx%ld\n", long(client.right), long(client.bottom));
  std::fflush(stdout);
}

int Run(int seconds, std::wstring commandLine) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                        nullptr, &startup, &process)) {
    return Fail("the launcher did not start");
  }
  const double start = Now();
  // ORVEX_BENCH_ECHO set: every log line too, with its time from the start:
  // why a run fails, and where a start-up spends its time.
  const bool echo = ::GetEnvironmentVariableW(L"ORVEX_BENCH_ECHO", nullptr, 0) != 0;
  double page = -1, frame = -1;
  bool exited = false;
  // Under the debugger until the first frame; the game then runs free.
  while (!exited && frame < 0 && Now() - start < 120000.0) {
    DEBUG_EVENT event;
    if (!::WaitForDebugEvent(&event, 100)) continue;
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case OUTPUT_DEBUG_STRING_EVENT: {
        const std::wstring line = ReadDebugText(process.hProcess, event.u.DebugString);
        if (echo) std::printf("log %8.1f %ls\n", Now() - start, line.c_str());
        if (page < 0 && line.find(L"[MC] Found game url") != std::wstring::npos) page = Now();
        if (frame < 0 && line.find(L"[MC] First game frame") != std::wstring::npos) frame = Now();
        break;
      }
      case EXCEPTION_DEBUG_EVENT:
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) status = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile != nullptr) ::CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) ::CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        exited = true;
        break;
      default:
        break;
    }
    ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  if (!exited) {
    ::DebugSetProcessKillOnExit(FALSE);
    ::DebugActiveProcessStop(process.dwProcessId);
  }
  if (!exited && frame >= 0) {
    ::Sleep(DWORD(seconds) * 1000);
    PrintGameSize(process.dwProcessId);
    exited = OrvexBench::ExitWithConfirmation(process.hProcess, process.dwProcessId);
  }
  if (!exited) ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, 10000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  if (page < 0) return Fail("the game page never came");
  if (frame < 0) return Fail("the game never drew a frame");
  std::printf("page_to_frame_ms=%.1f\n", frame - page);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return Fail("usage: orvex_game_frame_bench <seconds> <loader file> <app name> <program> [args]");
  if (!PlaceLoader(argv[2], argv[3])) return Fail("the loader file could not be placed");
  // The program quoted; its arguments as they are (the launcher reads its
  // start address from the raw command line).
  std::wstring commandLine = std::wstring(L"\"") + argv[4] + L"\"";
  for (int i = 5; i < argc; ++i) commandLine += std::wstring(L" ") + argv[i];
  return Run(_wtoi(argv[1]), commandLine);
}
