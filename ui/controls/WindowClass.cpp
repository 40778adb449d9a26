/*
 * Registers a window class, owned by the program's module, for a given window procedure.
 */
#include "ui/controls/WindowClass.h"

#include "engine/platform/win32/WideText.h"

namespace Orvex {

_bool RegisterLauncherWindowClass(const _char* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hIcon = ::LoadIconW(nullptr, IDI_WINLOGO);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = Wide(name);
  // The error is read only after a failed registration; if the class already exists, its earlier
  // procedure stays in force, not the one passed here.
  return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace Orvex
