/*
 * Creates the engine's window and routes its messages to a record's hooks. The window procedure
 * finds that record through the kernel slot, not through the window handle, so child windows of
 * this class also report to the record in the slot. Create fills the slot for top-level windows;
 * Destroy and the destructor empty it if it still points to their record.
 */
#include "engine/platform/win32/EngineWindow.h"

#include "engine/common/Kernel.h"
#include "engine/common/MainThread.h"
#include "engine/platform/win32/InputChanges.h"
#include "engine/platform/win32/WideText.h"

namespace Orvex {

namespace {

_bool EnsureWindowClass(HINSTANCE instance) {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof(existing);
  if (::GetClassInfoExW(instance, Wide(EngineWindow::ClassName()), &existing)) return _true;
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &EngineWindow::WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = Wide(EngineWindow::ClassName());
  // A registration made elsewhere since the lookup above also counts as success.
  return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

// The kernel keeps the record untyped; every record in the slot is an
// EngineWindow (the main window's record derives from it).
EngineWindow* CurrentEngineWindow() { return static_cast<EngineWindow*>(gKernel->GetEngineWindow()); }
void SetCurrentEngineWindow(EngineWindow* window) { gKernel->SetEngineWindow(window); }

EngineWindow::~EngineWindow() {
  // DestroyWindow sends its messages before it returns, so the slot is cleared only afterwards and
  // this record still receives them.
  if (mHandle != nullptr && ::IsWindow(mHandle)) ::DestroyWindow(mHandle);
  mHandle = nullptr;
  if (CurrentEngineWindow() == this) SetCurrentEngineWindow(nullptr);
}

_bool EngineWindow::Create(_long width, _long height, _long x, _long y, StringPtr title, HWND parent) {
  SetMainThread();
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!EnsureWindowClass(instance)) return _false;
  // Creating again replaces the old window without calling the destruction hook.
  if (mHandle != nullptr && ::IsWindow(mHandle)) ::DestroyWindow(mHandle);
  mHandle = nullptr;
  // A child window needs its parent; without one the window is top-level.
  const DWORD style = parent != nullptr ? (WS_CHILD | WS_VISIBLE) : (WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND window = ::CreateWindowExW(0, Wide(ClassName()), Wide(title.Str()), style, x, y, width, height,
                                  parent, nullptr, instance, nullptr);
  if (window == nullptr) return _false;
  mHandle = window;
  // Messages sent during CreateWindowExW arrive before this point and go to whichever record held
  // the slot then.
  if (parent == nullptr) SetCurrentEngineWindow(this);
  ::MoveWindow(window, x, y, width, height, TRUE);
  // The hook runs last, so it sees a valid handle and, for a top-level window, the filled slot.
  return mCreationHook != nullptr ? mCreationHook(*this) : _true;
}

void EngineWindow::Destroy() {
  if (mHandle != nullptr) {
    // The hook runs while the handle is still set, so it can still use the window.
    if (mDestructionHook != nullptr) mDestructionHook(*this);
    if (::IsWindow(mHandle)) ::DestroyWindow(mHandle);
    mHandle = nullptr;
  }
  if (CurrentEngineWindow() == this) SetCurrentEngineWindow(nullptr);
}

LRESULT CALLBACK EngineWindow::WindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
  // Noted before any early return, so input is recorded even with no record in the slot.
  InputChanges::Note(message);
  EngineWindow* record = CurrentEngineWindow();
  if (record == nullptr) return ::DefWindowProcW(window, message, first, second);
  // Answered before the hook, which therefore does not see this message while a record is current.
  if (message == WM_MOUSEACTIVATE) {
    ::SetFocus(window);
    return MA_ACTIVATE;
  }
  if (record->mMessageHook != nullptr) {
    const WindowMessage windowMessage = {window, message, first, second};
    if (message == WM_SETCURSOR && reinterpret_cast<HWND>(first) == window) {
      // The cursor over the window itself is the hook's only inside the client area.
      if (LOWORD(second) == HTCLIENT && record->mMessageHook(windowMessage)) return 0;
    } else if (record->mMessageHook(windowMessage)) {
      // A handled message is answered with 0, except WM_IME_REQUEST, where a nonzero result
      // reports it as handled.
      return message == WM_IME_REQUEST ? 1 : 0;
    }
  }
  // Reached only if the hook left the message unhandled; the default procedure below then destroys
  // the window.
  if (message == WM_CLOSE) ::PostQuitMessage(0);
  if (message == WM_NCDESTROY && record->mHandle == window) record->mHandle = nullptr;
  return ::DefWindowProcW(window, message, first, second);
}

}  // namespace Orvex
