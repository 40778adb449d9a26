/*
 * Starts programs by two routes, neither of which waits for the program. Start and StartProgram
 * end in CreateFromCommandLine, which calls CreateProcessW; Run, RunElevated and OpenCommandLine
 * end in ExecuteThroughShell and differ in verb, file, parameters and window state.
 * CommandLineText builds or splits the command text where quoting matters. Handles that come back
 * are closed at once, which leaves the started program running.
 */
#include "engine/platform/win32/Process.h"

#include <windows.h>
#include <shellapi.h>

#include "engine/common/Assert.h"
#include "engine/common/String.h"
#include "engine/platform/win32/CommandLineText.h"
#include "engine/platform/win32/ComPtr.h"
#include "engine/platform/win32/SystemInfo.h"
#include "engine/platform/win32/UniqueHandle.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

// The system's limit for a command line, terminating NUL included.
constexpr _dword kMaxCommandLine = 32767;

_bool CreateFromCommandLine(const wchar_t* program, StringPtr commandLine, StringPtr directory) {
  const _dword length = commandLine.Length();
  // The limit counts the NUL, so 32766 characters pass and 32767 do not.
  if (length == 0 || length >= kMaxCommandLine) return _false;
  // The wide API may write into the command line: it gets a copy of its own.
  String writable(commandLine);
  // A copy of another length would run a different command, so it is refused.
  if (writable.Length() != length) return _false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_FORCEOFFFEEDBACK;
  PROCESS_INFORMATION created = {};
  const BOOL ok = ::CreateProcessW(program, Wide(const_cast<_char*>(writable.Str())), nullptr, nullptr, FALSE,
                                   CREATE_UNICODE_ENVIRONMENT, nullptr,
                                   directory.IsEmpty() ? nullptr : Wide(directory.Str()), &startup, &created);
  UniqueHandle process(created.hProcess);
  UniqueHandle thread(created.hThread);
  return ok != FALSE;
}

_bool ExecuteThroughShell(const wchar_t* verb, const wchar_t* file, const wchar_t* parameters, int show) {
  // The shell may hand the work to COM-based extensions, so COM is initialised around the call.
  ComScope com;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  // Failures are reported by the result only, never by a message box.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  // A null verb makes the shell use the file type's default verb.
  info.lpVerb = verb;
  info.lpFile = file;
  info.lpParameters = (parameters != nullptr && parameters[0] != 0) ? parameters : nullptr;
  info.nShow = show;
  const BOOL ok = ::ShellExecuteExW(&info);
  // SEE_MASK_NOCLOSEPROCESS passes ownership of the process handle to this function. It can be
  // null even on success, when no new process was needed.
  UniqueHandle process(info.hProcess);
  return ok != FALSE;
}

// A colon counts too, so a drive-relative "C:tool.exe" is not taken for a bare name.
_bool HasDirectoryPart(const String& path) {
  return path.IndexOf(u'\\') >= 0 || path.IndexOf(u'/') >= 0 || path.IndexOf(u':') >= 0;
}

}  // namespace

_bool Process::Start(StringPtr commandLine, StringPtr directory) {
  return CreateFromCommandLine(nullptr, commandLine, directory);
}

_bool Process::StartProgram(StringPtr program, StringPtr arguments, StringPtr directory) {
  String path(program);
  if (path.IsEmpty()) return _false;
  if (!HasDirectoryPart(path)) {
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    // A length of MAX_PATH or more is the size needed, not a written path.
    if (length == 0 || length >= MAX_PATH) return _false;
    String full(EngineText(system), length);
    full += u"\\";
    full += path;
    path = full;
  }
  String commandLine;
  if (!CommandLineText::ProgramCommand(path, arguments, commandLine)) return _false;
  // Naming the program separately keeps CreateProcessW from working out from the command line
  // where the program's path ends.
  return CreateFromCommandLine(Wide(path.Str()), commandLine, directory);
}

_bool Process::Run(StringPtr file, StringPtr parameters) {
  if (file.IsEmpty()) return _false;
  return ExecuteThroughShell(nullptr, Wide(file.Str()), Wide(parameters.Str()), SW_SHOWNORMAL);
}

// The elevation prompt behind "runas" came with version 6.0: 5 gives "open", 6 and 10 give
// "runas".
const _char* Process::ElevationVerb(_dword majorVersion) { return majorVersion >= 6 ? u"runas" : u"open"; }

_bool Process::RunElevated(StringPtr file, StringPtr parameters) {
  _dword major = 0;
  _dword minor = 0;
  if (file.IsEmpty() || !SystemInfo::Version(major, minor)) return _false;
  return ExecuteThroughShell(Wide(ElevationVerb(major)), Wide(file.Str()), Wide(parameters.Str()), SW_HIDE);
}

_bool Process::OpenCommandLine(StringPtr commandLine) {
  String file;
  String parameters;
  if (!CommandLineText::ShellCommand(commandLine, file, parameters)) {
    OV_ASSERT_TEXT(_false, u"IsIndexValid( index )");
    return _false;
  }
  return ExecuteThroughShell(L"open", Wide(file.Str()), Wide(parameters.Str()), SW_SHOWNORMAL);
}

}  // namespace Orvex
