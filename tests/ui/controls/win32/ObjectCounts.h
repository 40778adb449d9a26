#pragma once

// The process's live GDI and USER objects. The system counts them; where it
// answers 0 (Wine keeps no count), every handle value of the object tables
// is asked for its object instead, which Wine answers for handles without
// their generation bits.

#include <windows.h>

namespace Orvex::Testing {

inline DWORD GdiObjectCount() {
  const DWORD counted = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted != 0) return counted;
  DWORD live = 0;
  for (ULONG_PTR value = 1; value < 0x10000; ++value) {
    if (::GetObjectType(reinterpret_cast<HGDIOBJ>(value)) != 0) ++live;
  }
  return live;
}

inline DWORD UserObjectCount() {
  const DWORD counted = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
  if (counted != 0) return counted;
  // Window handles are shared between processes: only this one's count.
  DWORD live = 0;
  for (ULONG_PTR value = 2; value < 0x10000; value += 2) {
    HWND window = reinterpret_cast<HWND>(value);
    DWORD owner = 0;
    if (::IsWindow(window) && ::GetWindowThreadProcessId(window, &owner) != 0 && owner == ::GetCurrentProcessId()) {
      ++live;
    } else if (::IsMenu(reinterpret_cast<HMENU>(value))) {
      ++live;
    }
  }
  return live;
}

}  // namespace Orvex::Testing
