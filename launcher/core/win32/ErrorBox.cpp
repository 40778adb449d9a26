/*
 * Forwards to ShowModalBox, which takes the text before the caption, unlike ShowErrorBox itself.
 */
#include "launcher/core/win32/ErrorBox.h"

#include "launcher/core/win32/ModalBox.h"

namespace Orvex {

void ShowErrorBox(StringPtr caption, StringPtr text) {
  ShowModalBox(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace Orvex
