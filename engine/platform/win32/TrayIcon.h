#pragma once

// The notification-area icon of a window (icon id 0).

#include <windows.h>
#include <shellapi.h>

#include "engine/common/StringPtr.h"

namespace Orvex {

class TrayIcon {
 public:
  // Window message of the icon's notifications: WM_USER + 66.
  static constexpr UINT kCallbackMessage = 0x442;
  // The program's icon resource.
  static constexpr WORD kIconResource = 101;

  // Adds icon 0 of the window with the callback message, the program's icon
  // and the tip (cut to the 127 units the tip field holds).
  static _bool Add(HWND window, StringPtr tip);
  // Deletes icon 0 of the window.
  static _bool Remove(HWND window);

  // The notification record Add passes: the version-2 layout (936 bytes in
  // the 32-bit program).
  static void Describe(HWND window, StringPtr tip, NOTIFYICONDATAW& data);
};

}  // namespace Orvex
