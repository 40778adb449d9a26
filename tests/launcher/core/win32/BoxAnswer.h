#pragma once

// A question box of the launcher answered from another thread while the
// test's thread waits in it.

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "launcher/core/LoopState.h"

namespace Orvex::Testing {

// Answers the first question box of this process with the button, noting
// the exit state while it is open.
class BoxAnswer {
 public:
  explicit BoxAnswer(int button)
      : mButton(button), mThread([this] {
          for (int i = 0; i < 200 && !mDone; ++i) {
            ::EnumWindows(&BoxAnswer::Answer, reinterpret_cast<LPARAM>(this));
            if (mAnswered) {
              mDone = true;
              break;
            }
            ::Sleep(25);
          }
        }) {}
  ~BoxAnswer() {
    mDone = true;
    mThread.join();
  }
  std::atomic<long> stateWhileOpen{-1};

 private:
  static BOOL CALLBACK Answer(HWND window, LPARAM self) {
    auto* answer = reinterpret_cast<BoxAnswer*>(self);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t kind[16] = {};
    ::GetClassNameW(window, kind, 16);
    if (process != ::GetCurrentProcessId() || std::wstring(kind) != L"#32770" || !::IsWindowVisible(window)) {
      return TRUE;
    }
    answer->stateWhileOpen = LoopState::Get().mExitState;
    ::PostMessageW(window, WM_COMMAND, answer->mButton, 0);
    answer->mAnswered = true;
    return FALSE;
  }

  int mButton;
  std::atomic<bool> mDone{false};
  std::atomic<bool> mAnswered{false};
  std::thread mThread;
};

}  // namespace Orvex::Testing
