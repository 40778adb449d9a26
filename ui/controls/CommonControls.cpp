#include "ui/controls/CommonControls.h"

#include <commctrl.h>

#include <mutex>
#include <thread>

namespace Orvex {

namespace {

HMODULE LoadLibraryFromSystem() { return ::LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

class CommonControlsLibrary {
 public:
  ~CommonControlsLibrary() { Join(); }

  void StartAhead() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mStarted) return;
    mStarted = true;
    mWorker = std::thread([this] { mModule = LoadLibraryFromSystem(); });
  }

  HMODULE Module() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mWorker.joinable()) mWorker.join();
    if (mModule == nullptr) mModule = LoadLibraryFromSystem();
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
