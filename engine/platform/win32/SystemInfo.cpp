#include "engine/platform/win32/SystemInfo.h"

#include <windows.h>

namespace Orvex {

_bool SystemInfo::Version(_dword& major, _dword& minor) {
  major = minor = 0;
  // The system's own record, read from ntdll: the Win32 version query
  // answers 6.2 on later systems for programs that do not declare them.
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  auto rtlGetVersion = ntdll != nullptr ? reinterpret_cast<RtlGetVersionFunction>(
                                              reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
                                        : nullptr;
  if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0) return _false;
  major = info.dwMajorVersion;
  minor = info.dwMinorVersion;
  return _true;
}

_dword SystemInfo::VersionCodeOf(_dword major, _dword minor) {
  if (major == 5 && minor <= 2) return minor + 1;
  if (major == 6) return minor == 0 ? 4 : 5;
  return 0;
}

_dword SystemInfo::VersionCode() {
  _dword major = 0;
  _dword minor = 0;
  if (!Version(major, minor)) return 0;
  return VersionCodeOf(major, minor);
}

}  // namespace Orvex
