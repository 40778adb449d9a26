// The probe: a module that the probe variant of the sample loader imports
// and that a test plants where a careless host would find it. Loading it
// writes the file ORVEX_PROBE_MARKER names, so that a test sees whether it
// was loaded at all.
#include <windows.h>

extern "C" __declspec(dllexport) int OrvexProbeValue() { return 7; }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t marker[MAX_PATH];
  const DWORD n = ::GetEnvironmentVariableW(L"ORVEX_PROBE_MARKER", marker, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return TRUE;
  HANDLE file = ::CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  return TRUE;
}
