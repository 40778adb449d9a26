#include "launcher/delivery/win32/ConfirmedStart.h"

#include <windows.h>

#include <string>

#include "engine/common/Print.h"
#include "engine/platform/win32/UniqueHandle.h"

namespace Orvex {

namespace {

const UINT kHungExitCode = 87;
const DWORD kEndMilliseconds = 5000;

std::wstring EventName(DWORD processId) { return L"OrvexStarted-" + std::to_wstring(processId); }

}  // namespace

_bool StartConfirmed(StringPtr commandLine, _dword waitMilliseconds) {
  std::wstring line(reinterpret_cast<const wchar_t*>(commandLine.Str()));
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_FORCEOFFFEEDBACK;
  PROCESS_INFORMATION created = {};
  // Suspended until its event exists, so that it cannot report too early.
  if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT,
                        nullptr, nullptr, &startup, &created)) {
    PrintTrace(u"[MC] Program not started, error %u", unsigned(::GetLastError()));
    return _false;
  }
  UniqueHandle process(created.hProcess);
  UniqueHandle thread(created.hThread);
  UniqueHandle started(::CreateEventW(nullptr, TRUE, FALSE, EventName(created.dwProcessId).c_str()));
  ::ResumeThread(thread.Get());
  if (!started) return _true;
  HANDLE waits[2] = {started.Get(), process.Get()};
  const DWORD result = ::WaitForMultipleObjects(2, waits, FALSE, waitMilliseconds);
  if (result == WAIT_OBJECT_0) return _true;
  if (result == WAIT_TIMEOUT) {
    // A start that hangs is no start: the program is ended, so that the
    // starter's way back (the old build) is not blocked by it.
    PrintTraceAndError(u"[MC] Started program %u has not reported in, it is ended", unsigned(created.dwProcessId));
    ::TerminateProcess(process.Get(), kHungExitCode);
    ::WaitForSingleObject(process.Get(), kEndMilliseconds);
    return _false;
  }
  DWORD exitCode = 0;
  ::GetExitCodeProcess(process.Get(), &exitCode);
  PrintTrace(u"[MC] Started program %u ended with %u before reporting in", unsigned(created.dwProcessId),
             unsigned(exitCode));
  return _false;
}

void ReportStarted() {
  UniqueHandle started(::OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName(::GetCurrentProcessId()).c_str()));
  if (started) ::SetEvent(started.Get());
}

}  // namespace Orvex
