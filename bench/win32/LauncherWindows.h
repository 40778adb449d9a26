#pragma once

// The launcher's windows as a benchmark starter sees them from outside the
// process: finding a shown top-level window of a class, and the player's
// exit (the main window closed, the launcher window after it, the exit
// question answered yes).
#include <windows.h>

#include <cwchar>

namespace OrvexBench {

inline const wchar_t kMainClass[] = L"Orvex Main Window";
inline const wchar_t kFrameClass[] = L"Orvex Frame Window";
inline const wchar_t kQuestionClass[] = L"#32770";

struct WindowSearch {
  DWORD processId;
  const wchar_t* className;
  HWND found;
};

inline BOOL CALLBACK MatchShownWindow(HWND window, LPARAM data) {
  WindowSearch& search = *reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner != search.processId || !::IsWindowVisible(window)) return TRUE;
  wchar_t kind[64] = {};
  ::GetClassNameW(window, kind, 64);
  if (search.className != nullptr && std::wcscmp(kind, search.className) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

// A visible top-level window of the process with that class (any class for
// null), or null.
inline HWND FindShownWindow(DWORD processId, const wchar_t* className) {
  WindowSearch search{processId, className, nullptr};
  ::EnumWindows(MatchShownWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The player's exit: closes the main window, then the launcher window when
// the game's cycle leads back to it, answers the exit question yes and
// waits for the process to end. True when it ended within the time a player
// would wait.
inline bool ExitWithConfirmation(HANDLE process, DWORD processId) {
  if (HWND main = FindShownWindow(processId, kMainClass)) ::PostMessageW(main, WM_CLOSE, 0, 0);
  HWND closedFrame = nullptr;
  for (int waited = 0; waited < 30000; waited += 100) {
    if (HWND box = FindShownWindow(processId, kQuestionClass)) {
      ::PostMessageW(box, WM_COMMAND, IDYES, 0);
      break;
    }
    HWND frame = FindShownWindow(processId, kFrameClass);
    if (frame != nullptr && frame != closedFrame) {
      ::PostMessageW(frame, WM_CLOSE, 0, 0);
      closedFrame = frame;
    }
    if (::WaitForSingleObject(process, 100) == WAIT_OBJECT_0) break;
  }
  return ::WaitForSingleObject(process, 30000) == WAIT_OBJECT_0;
}

}  // namespace OrvexBench
