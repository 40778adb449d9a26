#include "engine/platform/win32/Process.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "engine/common/Assert.h"
#include "engine/platform/win32/CommandLineText.h"
#include "engine/platform/win32/ComPtr.h"
#include "engine/platform/win32/SystemInfo.h"
#include "engine/platform/win32/UniqueHandle.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

// The system's limit for a command line, terminating NUL included.
constexpr size_t kMaxCommandLine = 32767;

_bool CreateFromCommandLine(const wchar_t* program, std::wstring commandLine, StringPtr directory) {
  if (commandLine.empty() || commandLine.size() >= kMaxCommandLine) return _false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_FORCEOFFFEEDBACK;
  PROCESS_INFORMATION created = {};
  // The system may write into the command line buffer: it is our own copy.
  const BOOL ok = ::CreateProcessW(program, &commandLine[0], nullptr, nullptr, FALSE,
                                   CREATE_UNICODE_ENVIRONMENT, nullptr,
                                   directory.IsEmpty() ? nullptr : Wide(directory.Str()), &startup, &created);
  UniqueHandle process(created.hProcess);
  UniqueHandle thread(created.hThread);
  return ok != FALSE;
}

_bool ExecuteThroughShell(const wchar_t* verb, const wchar_t* file, const wchar_t* parameters, int show) {
  ComScope com;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  // Failures are reported by the result only, never by a message box.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = verb;
  info.lpFile = file;
  info.lpParameters = (parameters != nullptr && parameters[0] != 0) ? parameters : nullptr;
  info.nShow = show;
  const BOOL ok = ::ShellExecuteExW(&info);
  UniqueHandle process(info.hProcess);
  return ok != FALSE;
}

bool HasDirectoryPart(const std::wstring& path) {
  return path.find_first_of(L"\\/:") != std::wstring::npos;
}

}  // namespace

_bool Process::Start(StringPtr commandLine, StringPtr directory) {
  return CreateFromCommandLine(nullptr, std::wstring(Wide(commandLine.Str())), directory);
}

_bool Process::StartProgram(StringPtr program, StringPtr arguments, StringPtr directory) {
  std::wstring path(Wide(program.Str()));
  if (path.empty()) return _false;
  if (!HasDirectoryPart(path)) {
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return _false;
    path = std::wstring(system, length) + L"\\" + path;
  }
  std::wstring commandLine;
  if (!CommandLineText::ProgramCommand(EngineText(path.c_str()), arguments, commandLine)) return _false;
  return CreateFromCommandLine(path.c_str(), commandLine, directory);
}

_bool Process::Run(StringPtr file, StringPtr parameters) {
  if (file.IsEmpty()) return _false;
  return ExecuteThroughShell(nullptr, Wide(file.Str()), Wide(parameters.Str()), SW_SHOWNORMAL);
}

const _char* Process::ElevationVerb(_dword majorVersion) { return majorVersion >= 6 ? u"runas" : u"open"; }

_bool Process::RunElevated(StringPtr file, StringPtr parameters) {
  _dword major = 0;
  _dword minor = 0;
  if (file.IsEmpty() || !SystemInfo::Version(major, minor)) return _false;
  return ExecuteThroughShell(Wide(ElevationVerb(major)), Wide(file.Str()), Wide(parameters.Str()), SW_HIDE);
}

_bool Process::OpenCommandLine(StringPtr commandLine) {
  std::wstring file;
  std::wstring parameters;
  if (!CommandLineText::ShellCommand(commandLine, file, parameters)) {
    OV_ASSERT_TEXT(_false, u"IsIndexValid( index )");
    return _false;
  }
  return ExecuteThroughShell(L"open", file.c_str(), parameters.c_str(), SW_SHOWNORMAL);
}

}  // namespace Orvex
