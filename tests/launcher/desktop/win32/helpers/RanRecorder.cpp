// A stand-in for the programs the launcher downloads and starts (the hall
// program, the plug-in installer): it appends one line, "<its own path>\t
// <its command line>", in UTF-8 to the file named by ORVEX_RAN_JOURNAL, so
// that a test sees that, how and how often it was started.

#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  wchar_t journal[MAX_PATH] = {};
  if (::GetEnvironmentVariableW(L"ORVEX_RAN_JOURNAL", journal, MAX_PATH) == 0) return 2;
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring line = std::wstring(self) + L"\t" + ::GetCommandLineW() + L"\n";
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
  std::string text(size_t(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), &text[0], bytes, nullptr, nullptr);
  HANDLE file = ::CreateFileW(journal, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
  ::CloseHandle(file);
  return ok ? 0 : 4;
}
