#pragma once

// Routing of key presses to embedded web pages, so that their keyboard
// shortcuts work: a key-down message for a window that is, or lies inside, an
// "Orvex Web Window" is offered to that page's browser for accelerator
// translation. The web windows install the translation.

#include <windows.h>

#include "engine/common/Types.h"

namespace Orvex {

class WebAccelerator {
 public:
  static const _char* WebWindowClass() { return u"Orvex Web Window"; }

  // The embedded browser's accelerator translation for the web window found.
  using Translator = void (*)(HWND webWindow, const MSG& message);
  static void SetTranslator(Translator translator);

  // Only key-down messages are considered: starting at the message's window
  // and walking up its parents, the first window of the web window class
  // receives the message through the translator. True when such a window
  // was found.
  static _bool Offer(const MSG& message);

  // The web window at or above the window, or null.
  static HWND FindWebWindow(HWND window);
};

}  // namespace Orvex
