// A module that another test module imports from. With ORVEX_PROBE_MARKER
// set, loading it writes that file: a test sees whether it was loaded at
// all, not only whether its importer worked.
#include <windows.h>

extern "C" __declspec(dllexport) int OrvexTestDependencyValue() { return 42; }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t marker[MAX_PATH];
  const DWORD n = ::GetEnvironmentVariableW(L"ORVEX_PROBE_MARKER", marker, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return TRUE;
  HANDLE file = ::CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  return TRUE;
}
