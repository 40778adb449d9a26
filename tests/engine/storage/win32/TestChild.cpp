/*
 * Starts the running test executable again as a child process limited to a given test filter, with
 * one environment variable set for it, and ends it on request. Start keeps the child's process
 * handle in mProcess, where zero means no child, and Kill takes it out again. Start calls Kill
 * first, so at most one child is held at a time.
 */
#include "engine/storage/TestChild.h"

#include <windows.h>

#include <vector>

#include "engine/platform/win32/ProcessStart.h"

namespace Orvex::Testing {

namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

bool TestChild::Start(const std::string& testFilter, const std::string& variable, const std::string& value) {
  Kill();
  std::vector<wchar_t> program(32768);
  const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), DWORD(program.size()));
  // A result equal to the buffer size, 32768, means the path was cut off.
  if (length == 0 || length >= program.size()) return false;
  std::wstring commandLine = L"\"" + std::wstring(program.data(), length) +
                             L"\" --gtest_also_run_disabled_tests --gtest_filter=" + Wide(testFilter);
  // The child inherits the variable; the parent's own value comes back after.
  const std::wstring name = Wide(variable);
  ::SetEnvironmentVariableW(name.c_str(), Wide(value).c_str());
  ProcessStart start;
  start.flags = CREATE_NO_WINDOW;
  PROCESS_INFORMATION process = {};
  const bool started = start.Run(commandLine, process);
  mStartError = start.error;
  ::SetEnvironmentVariableW(name.c_str(), nullptr);
  if (!started) return false;
  ::CloseHandle(process.hThread);
  mProcess = reinterpret_cast<long long>(process.hProcess);
  return true;
}

bool TestChild::Kill() {
  if (mProcess == 0) return false;
  HANDLE process = reinterpret_cast<HANDLE>(mProcess);
  mProcess = 0;
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  // This only requests the end; the wait below returns once the process is really gone.
  if (running) ::TerminateProcess(process, 9);
  ::WaitForSingleObject(process, INFINITE);
  ::CloseHandle(process);
  return running;
}

}  // namespace Orvex::Testing
