#pragma once

// Test helper: this test program started again as a child process that
// runs one test only (disabled tests included), with one environment
// variable set, its output discarded, and that can be stopped hard at any
// moment.

#include <string>

namespace Orvex::Testing {

class TestChild {
 public:
  TestChild() = default;
  ~TestChild() { Kill(); }
  TestChild(const TestChild&) = delete;
  TestChild& operator=(const TestChild&) = delete;

  bool Start(const std::string& testFilter, const std::string& variable, const std::string& value);
  // The system's error when the last start failed.
  unsigned long StartError() const { return mStartError; }
  // Ends the process at once, wherever it is, and waits for it to be gone;
  // false when it had already ended by itself.
  bool Kill();

 private:
  long long mProcess = 0;  // the process id, or the process handle on Windows
  unsigned long mStartError = 0;
};

}  // namespace Orvex::Testing
