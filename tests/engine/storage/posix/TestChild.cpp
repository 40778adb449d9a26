/*
 * Runs one test in a forked copy of this program, then ends it with SIGKILL and reaps it. Start
 * calls Kill first, so an object tracks one child at a time.
 */
#include "engine/storage/TestChild.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Orvex::Testing {

bool TestChild::Start(const std::string& testFilter, const std::string& variable, const std::string& value) {
  Kill();
  const std::string filter = "--gtest_filter=" + testFilter;
  const pid_t pid = ::fork();
  mStartError = pid < 0 ? unsigned(errno) : 0;
  if (pid < 0) return false;
  if (pid == 0) {
    // The child's own test report would mix into the parent's.
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    ::setenv(variable.c_str(), value.c_str(), 1);
    char program[] = "engine_tests";
    char disabled[] = "--gtest_also_run_disabled_tests";
    char* argv[] = {program, disabled, const_cast<char*>(filter.c_str()), nullptr};
    ::execv("/proc/self/exe", argv);
    ::_exit(127);
  }
  mProcess = pid;
  return true;
}

bool TestChild::Kill() {
  if (mProcess == 0) return false;
  const pid_t pid = pid_t(mProcess);
  // Cleared before the child is reaped, so a repeated Kill cannot signal a process id that the
  // system has given to another process.
  mProcess = 0;
  int status = 0;
  // Reaps a child that has already ended, without blocking; only a running one is signalled.
  if (::waitpid(pid, &status, WNOHANG) == pid) return false;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return true;
}

}  // namespace Orvex::Testing
