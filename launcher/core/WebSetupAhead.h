#pragma once

// The web library's one-time set-up on a thread of its own, started at once:
// it loads the system's security packages, which takes tens of milliseconds
// that the scripts and windows of start-up would otherwise wait for. The
// first request made meanwhile waits for the set-up to end.

#include <thread>

namespace Orvex {

class WebSetupAhead {
 public:
  WebSetupAhead();
  // Waits for the set-up.
  ~WebSetupAhead();
  WebSetupAhead(const WebSetupAhead&) = delete;
  WebSetupAhead& operator=(const WebSetupAhead&) = delete;

 private:
  std::thread mWorker;
};

}  // namespace Orvex
