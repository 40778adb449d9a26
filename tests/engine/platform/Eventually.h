#pragma once

#include <chrono>
#include <thread>

namespace Orvex::Testing {

// Waits for a condition another thread or process makes true; the limit
// only keeps a broken build from hanging.
template <typename Predicate>
bool Eventually(Predicate predicate, int seconds = 30) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace Orvex::Testing
