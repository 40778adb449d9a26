#include "ui/main/HeldWindows.h"

#include <utility>
#include <vector>

#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {

// A few windows at most: the main window, the launcher window, a prompt.
constexpr size_t kMostRecorded = 32;

std::vector<std::pair<HWND, int>>& Recorded() {
  static std::vector<std::pair<HWND, int>> recorded;
  return recorded;
}

void Forget(HWND window) {
  std::vector<std::pair<HWND, int>>& recorded = Recorded();
  for (size_t i = recorded.size(); i-- > 0;) {
    if (recorded[i].first == window) recorded.erase(recorded.begin() + i);
  }
}

}  // namespace

_bool LauncherHeld() { return WebPage::HeldBack(); }

void ShowTopWindow(HWND window, int command) {
  if (window == nullptr) return;
  if (command == SW_HIDE) {
    Forget(window);
    ::ShowWindow(window, SW_HIDE);
    return;
  }
  if (!LauncherHeld()) {
    ::ShowWindow(window, command);
    return;
  }
  std::vector<std::pair<HWND, int>>& recorded = Recorded();
  if (recorded.size() >= kMostRecorded) recorded.erase(recorded.begin());
  recorded.emplace_back(window, command);
}

void HoldTopWindows(HWND main) {
  Recorded().clear();
  WebPage::HoldBack(_true);
  if (main != nullptr) Recorded().emplace_back(main, SW_SHOW);
}

void ReleaseTopWindows() {
  WebPage::HoldBack(_false);
  std::vector<std::pair<HWND, int>> recorded;
  recorded.swap(Recorded());
  for (const auto& [window, command] : recorded) {
    if (::IsWindow(window)) ::ShowWindow(window, command);
  }
}

}  // namespace Orvex
