#include "launcher/core/win32/ModalBox.h"

#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

// Takes a posted quit off the queue and posts it again when it goes.
class HeldQuit {
 public:
  HeldQuit() : mHeld(::PeekMessageW(&mQuit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE) {}
  ~HeldQuit() {
    if (mHeld) ::PostQuitMessage(int(mQuit.wParam));
  }
  HeldQuit(const HeldQuit&) = delete;
  HeldQuit& operator=(const HeldQuit&) = delete;

 private:
  MSG mQuit = {};
  bool mHeld;
};

}  // namespace

int ShowModalBox(HWND owner, StringPtr text, StringPtr caption, UINT flags) {
  HeldQuit quit;
  return ::MessageBoxW(owner, Wide(text.Str()), Wide(caption.Str()), flags);
}

}  // namespace Orvex
