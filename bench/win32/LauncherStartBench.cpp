// The launcher's start-up measured from inside Wine (see
// bench/win32/launcher_start_bench.py):
//   orvex_start_bench time layered|any <command line>
//     starts the command line, prints "ms=N" once a visible top-level
//     window of it shows (layered: only a layered window, the launcher
//     window), then ends it;
//   orvex_start_bench foreground <seconds>
//     waits for a visible launcher window of any program, takes the
//     foreground with a window of its own, prints "ready" and keeps the
//     foreground for the seconds given.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Match compares this name exactly, so in layered mode a launcher window is recognised only while
// its class keeps this spelling.
const wchar_t kFrameClass[] = L"Orvex Frame Window";

int Fail(const char* why) {
  std::printf("error %s\n", why);
  std::fflush(stdout);
  return 1;
}

// The window's procedure is DefWindowProcW, so it needs no state, but its messages still have to
// be pumped by the thread that made it. The caller destroys it.
HWND MakeWindow(const wchar_t* title) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = L"Orvex Start Bench";
  ::RegisterClassW(&windowClass);
  HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, title, WS_OVERLAPPEDWINDOW, 100, 100, 800, 600,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
  ::ShowWindow(window, SW_SHOW);
  ::UpdateWindow(window);
  return window;
}

// FindShown keeps this on its stack and hands its address through EnumWindows to Match, which
// reads the first two fields and fills the last.
struct Search {
  DWORD processId;  // 0: any program
  bool layeredOnly;
  HWND found;
};

// TRUE goes on to the next top-level window and FALSE ends the enumeration, so the first window
// passing every test wins.
BOOL CALLBACK Match(HWND window, LPARAM data) {
  Search& search = *reinterpret_cast<Search*>(data);
  if (!::IsWindowVisible(window)) return TRUE;
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (search.processId != 0 && owner != search.processId) return TRUE;
  if (search.layeredOnly) {
    // A longer class name is cut to fit, which cannot produce a false match, as the wanted name
    // has 18 characters.
    wchar_t kind[64] = {};
    ::GetClassNameW(window, kind, 64);
    if (std::wcscmp(kind, kFrameClass) != 0) return TRUE;
    if ((::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) return TRUE;
  }
  search.found = window;
  return FALSE;
}

HWND FindShown(DWORD processId, bool layeredOnly) {
  Search search{processId, layeredOnly, nullptr};
  ::EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The command line is taken by value because CreateProcessW needs a writable buffer.
int Time(bool layeredOnly, std::wstring commandLine) {
  LARGE_INTEGER frequency, start, now;
  ::QueryPerformanceFrequency(&frequency);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  ::QueryPerformanceCounter(&start);
  if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return Fail("the program did not start");
  }
  // Stays negative when the program ends or 60 seconds pass without a matching window, which is
  // reported only after the process and its handles are cleaned up.
  double ms = -1;
  for (;;) {
    if (FindShown(process.dwProcessId, layeredOnly) != nullptr) {
      ::QueryPerformanceCounter(&now);
      // With a frequency of 10000000, a difference of 2500000 ticks gives 250.0 ms.
      ms = double(now.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
      break;
    }
    // The 1 ms wait paces the polling and also notices a program that ended before showing a
    // window.
    if (::WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
    ::QueryPerformanceCounter(&now);
    if (now.QuadPart - start.QuadPart > frequency.QuadPart * 60) break;
  }
  ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, 10000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  if (ms < 0) return Fail("no window showed");
  std::printf("ms=%.1f\n", ms);
  std::fflush(stdout);
  return 0;
}

int Foreground(int seconds) {
  // Process id 0 matches any program. The count covers only the sleeps: it gives up at 60050,
  // after 1201 of them.
  for (int waited = 0; FindShown(0, true) == nullptr; waited += 50) {
    if (waited > 60000) return Fail("no launcher window showed");
    ::Sleep(50);
  }
  HWND window = MakeWindow(L"Orvex foreground");
  ::SetForegroundWindow(window);
  std::printf("ready\n");
  std::fflush(stdout);
  const DWORD end = ::GetTickCount() + DWORD(seconds) * 1000;
  MSG message;
  // Pumping keeps the foreground window responsive; the 20 ms sleep keeps this process from taking
  // processor time from the launcher.
  while (::GetTickCount() < end) {
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::Sleep(20);
  }
  ::DestroyWindow(window);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wcscmp(argv[1], L"foreground") == 0) return Foreground(_wtoi(argv[2]));
  if (argc >= 4 && std::wcscmp(argv[1], L"time") == 0) {
    std::wstring commandLine;
    // Each argument is quoted separately, so a path with spaces stays one argument: app.exe -x
    // becomes "app.exe" "-x".
    for (int i = 3; i < argc; ++i) {
      if (i > 3) commandLine += L' ';
      commandLine += std::wstring(L"\"") + argv[i] + L"\"";
    }
    return Time(std::wcscmp(argv[2], L"layered") == 0, commandLine);
  }
  return Fail("usage: orvex_start_bench time layered|any <program> [args] | foreground <seconds>");
}
