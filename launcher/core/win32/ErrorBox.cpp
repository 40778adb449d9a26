#include "launcher/core/win32/ErrorBox.h"

#include <windows.h>

#include "engine/platform/win32/WideText.h"

namespace Orvex {

void ShowErrorBox(StringPtr caption, StringPtr text) {
  ::MessageBoxW(nullptr, Wide(text.Str()), Wide(caption.Str()), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace Orvex
