/*
 * Finds the web window at or above a key message's target and hands the message to the one
 * installed translator, kept in sTranslator.
 */
#include "engine/platform/win32/WebAccelerator.h"

#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

WebAccelerator::Translator sTranslator = nullptr;

_bool HasWebWindowClass(HWND window) {
  // Longer class names arrive cut to 31 units, which still cannot equal the 16-unit web class
  // name.
  wchar_t name[32];
  const int length = ::GetClassNameW(window, name, 32);
  return length > 0 && ::lstrcmpW(name, Wide(WebAccelerator::WebWindowClass())) == 0;
}

}  // namespace

void WebAccelerator::SetTranslator(Translator translator) { sTranslator = translator; }

HWND WebAccelerator::FindWebWindow(HWND window) {
  for (HWND w = window; w != nullptr; w = ::GetAncestor(w, GA_PARENT)) {
    if (HasWebWindowClass(w)) return w;
  }
  return nullptr;
}

_bool WebAccelerator::Offer(const MSG& message) {
  if (message.message != WM_KEYDOWN) return _false;
  HWND web = FindWebWindow(message.hwnd);
  if (web == nullptr) return _false;
  // Without a translator the result is still true.
  if (sTranslator != nullptr) sTranslator(web, message);
  return _true;
}

}  // namespace Orvex
