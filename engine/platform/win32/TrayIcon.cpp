/*
 * Adds and removes a window's notification-area icon through Shell_NotifyIconW. Add has Describe
 * fill the whole record, while Remove sends just the size, window and id that identify the icon,
 * so both must use the same id.
 */
#include "engine/platform/win32/TrayIcon.h"

#include "engine/platform/win32/WideText.h"

namespace Orvex {

void TrayIcon::Describe(HWND window, StringPtr tip, NOTIFYICONDATAW& data) {
  data = {};
  data.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data.hWnd = window;
  data.uID = 0;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  // A resource icon is shared by the system: it is never destroyed.
  data.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource));
  // One unit stays reserved for the terminator, so a 200-unit tip is cut after 127.
  const size_t capacity = sizeof(data.szTip) / sizeof(data.szTip[0]) - 1;
  size_t n = 0;
  for (const _char* text = tip.Str(); n < capacity && text[n] != 0; ++n) data.szTip[n] = text[n];
  data.szTip[n] = 0;
}

_bool TrayIcon::Add(HWND window, StringPtr tip) {
  NOTIFYICONDATAW data;
  Describe(window, tip, data);
  return ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

_bool TrayIcon::Remove(HWND window) {
  NOTIFYICONDATAW data = {};
  data.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data.hWnd = window;
  data.uID = 0;
  return ::Shell_NotifyIconW(NIM_DELETE, &data) != FALSE;
}

}  // namespace Orvex
