// Started by the platform tests: writes what it was started with to the file
// named by the environment variable ORVEX_HELPER_OUT, one "key=value" line
// each, UTF-16LE: its current directory, the two environment markers, the
// system version code and its arguments as the standard parser reads them,
// and a closing "end=" line. The file appears whole (written beside it, then
// renamed).
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "engine/platform/win32/SystemInfo.h"

namespace {

std::wstring Variable(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
  if (length == 0 || length >= 1024) return length == 0 ? L"<unset>" : L"<long>";
  return std::wstring(value, length);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::wstring out = Variable(L"ORVEX_HELPER_OUT");
  if (out == L"<unset>" || out == L"<long>") return 2;
  std::wstring report;
  wchar_t cwd[MAX_PATH * 2];
  const DWORD cwdLength = ::GetCurrentDirectoryW(MAX_PATH * 2, cwd);
  report += L"cwd=" + std::wstring(cwd, cwdLength) + L"\n";
  report += L"micro=" + Variable(L"[MICRO-CLIENT]") + L"\n";
  report += L"tavrine=" + Variable(L"[TAVRINE]") + L"\n";
  report += L"version=" + std::to_wstring(Orvex::SystemInfo::VersionCode()) + L"\n";
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  for (int i = 1; args != nullptr && i < count; ++i) report += L"arg=" + std::wstring(args[i]) + L"\n";
  ::LocalFree(args);
  report += L"end=\n";

  const std::wstring partial = out + L".partial";
  HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, report.data(), static_cast<DWORD>(report.size() * sizeof(wchar_t)), &written,
                              nullptr);
  ::CloseHandle(file);
  if (!ok || !::MoveFileExW(partial.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING)) return 4;
  return 0;
}
