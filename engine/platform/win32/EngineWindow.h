#pragma once

// The engine window: a window of the class "Orvex Main Window" in which a
// hosted game draws and receives input, and its record (window handle,
// message hook, creation and destruction hooks). The record that receives
// engine messages sits in the kernel's main engine window slot.

#include <windows.h>

#include "engine/common/StringPtr.h"

namespace Orvex {

// A window message as the engine's hooks receive it.
struct WindowMessage {
  HWND mWindow;
  _dword mMessage;
  WPARAM mFirst;
  LPARAM mSecond;
};

class EngineWindow {
 public:
  // Answers whether the message was handled.
  using MessageHook = _bool (*)(const WindowMessage& message);
  // Called after the window is created; false fails the creation.
  using CreationHook = _bool (*)(EngineWindow& window);
  // Called by Destroy before the window goes away.
  using DestructionHook = void (*)(EngineWindow& window);

  static const _char* ClassName() { return u"Orvex Main Window"; }

  EngineWindow() = default;
  // Destroys a window that still exists (without the destruction hook) and
  // clears the kernel slot when it points here.
  ~EngineWindow();
  EngineWindow(const EngineWindow&) = delete;
  EngineWindow& operator=(const EngineWindow&) = delete;

  // Makes the calling thread the main thread, registers the window
  // class unless it is registered already (an existing registration stays),
  // and creates a visible window of it at the position and size: a child of
  // the parent, or a top-level window without one, which then becomes the
  // kernel's engine window. Answers the creation hook's answer (true
  // without a hook); false when the window cannot be created.
  _bool Create(_long width, _long height, _long x, _long y, StringPtr title, HWND parent);

  // Calls the destruction hook, destroys the window and clears the kernel
  // slot when it points here.
  void Destroy();

  HWND Handle() const { return mHandle; }

  MessageHook GetMessageHook() const { return mMessageHook; }
  void SetMessageHook(MessageHook hook) { mMessageHook = hook; }
  void SetCreationHook(CreationHook hook) { mCreationHook = hook; }
  void SetDestructionHook(DestructionHook hook) { mDestructionHook = hook; }

  // The procedure of the class when the engine registers it: every message
  // goes to the message hook of the kernel's engine window record.
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second);

 protected:
  HWND mHandle = nullptr;
  MessageHook mMessageHook = nullptr;
  CreationHook mCreationHook = nullptr;
  DestructionHook mDestructionHook = nullptr;
};

// The kernel's main engine window slot, typed: the record that receives
// engine messages, or null. A record put there by other code (the main
// window's) must derive from EngineWindow.
EngineWindow* CurrentEngineWindow();
void SetCurrentEngineWindow(EngineWindow* window);

}  // namespace Orvex
