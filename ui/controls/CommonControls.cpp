/*
 * Loads the library at run time and calls its InitCommonControlsEx by name. StartAhead gives the
 * load to a worker and returns; Module waits for that worker, or loads the library itself, and
 * passes the handle to RegisterCommonControls. Both run under mLock, so the worker is started and
 * joined by one thread at a time.
 */
#include "ui/controls/CommonControls.h"

#include <commctrl.h>

#include <cwchar>
#include <mutex>
#include <thread>

namespace Orvex {

namespace {

const wchar_t kLibrary[] = L"comctl32.dll";

// From the system folder only: a file of that name beside the program or in
// the current folder is never loaded.
HMODULE LoadLibraryFromSystem() {
  HMODULE module = ::LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module != nullptr || ::GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // Systems without the restricted search flags: the full path.
  wchar_t path[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
  const size_t nameLength = sizeof(kLibrary) / sizeof(kLibrary[0]);
  // nameLength includes the terminator and the 1 is for the backslash: a folder of 19 characters
  // needs 19 + 1 + 13 = 33.
  if (length == 0 || length + 1 + nameLength > MAX_PATH) return nullptr;
  path[length] = L'\\';
  std::wmemcpy(path + length + 1, kLibrary, nameLength);
  return ::LoadLibraryW(path);
}

class CommonControlsLibrary {
 public:
  // Destroying a std::thread that is still joinable would end the program.
  ~CommonControlsLibrary() { Join(); }

  void StartAhead() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mStarted) return;
    mStarted = true;
    mWorker = std::thread([this] { mModule = LoadLibraryFromSystem(); });
  }

  HMODULE Module() {
    std::lock_guard<std::mutex> lock(mLock);
    // The worker writes mModule without taking mLock, so the join must come before the read. A
    // worker that took the lock would deadlock here, since it is held during the join.
    if (mWorker.joinable()) mWorker.join();
    // Also reached after a failed load, so each later call tries again.
    if (mModule == nullptr) mModule = LoadLibraryFromSystem();
    // Keeps a later StartAhead from starting a worker.
    mStarted = true;
    return mModule;
  }

 private:
  void Join() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mWorker.joinable()) mWorker.join();
  }

  std::mutex mLock;
  bool mStarted = false;
  std::thread mWorker;
  HMODULE mModule = nullptr;
};

CommonControlsLibrary& Library() {
  static CommonControlsLibrary library;
  return library;
}

}  // namespace

void LoadCommonControlsAhead() {
  ::GetDesktopWindow();
  Library().StartAhead();
}

bool RegisterCommonControls(DWORD classes) {
  HMODULE module = Library().Module();
  if (module == nullptr) return false;
  using InitControls = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  auto init = reinterpret_cast<InitControls>(reinterpret_cast<void*>(::GetProcAddress(module, "InitCommonControlsEx")));
  INITCOMMONCONTROLSEX request = {sizeof(request), classes};
  return init != nullptr && init(&request) != FALSE;
}

}  // namespace Orvex
