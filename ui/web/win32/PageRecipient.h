#pragma once

#include <windows.h>

#include "ui/web/PageBridge.h"

namespace Orvex {

// The top-level window that holds a page window, found by walking up its
// parents: the recipient of the external object's messages.
class PageRecipient : public IBridgeRecipient {
 public:
  explicit PageRecipient(HWND page) : mPage(page) {}
  void SendBridgeMessage(_dword message, const _char* text, _long second) override {
    HWND top = mPage;
    for (HWND parent = ::GetParent(top); parent != nullptr && (::GetWindowLongW(top, GWL_STYLE) & WS_CHILD) != 0;
         parent = ::GetParent(top)) {
      top = parent;
    }
    ::SendMessageW(top, message, reinterpret_cast<WPARAM>(text), second);
  }

 private:
  HWND mPage;
};

}  // namespace Orvex
