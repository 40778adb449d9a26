// The page window's messages: the browser's events as the page's life
// cycle, the page layer's polling and view, and the common window
// behaviour of every mode (the skinned frame of modes 3 and 4 is in
// WebPageFrame.cpp).

#include <cstdint>

#include "engine/common/Print.h"
#include "engine/platform/win32/InputChanges.h"
#include "engine/platform/win32/WideText.h"
#include "ui/controls/GdiHandles.h"
#include "ui/web/PageBridge.h"
#include "ui/web/win32/BrowserSite.h"
#include "ui/web/win32/PageRecipient.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {

// Browser events travel as window messages: OnPageEvent sends WM_USER plus the event id, and
// OnMessage matches the same sums here. Both sides must keep the same offset, or an event falls
// through to the default procedure.
constexpr UINT kBeforeNavigate = WM_USER + kEventBeforeNavigate;
constexpr UINT kNavigateComplete = WM_USER + kEventNavigateComplete;
constexpr UINT kDocumentComplete = WM_USER + kEventDocumentComplete;
constexpr UINT kNavigateError = WM_USER + kEventNavigateError;
constexpr UINT kBeforeScriptExecute = WM_USER + kEventBeforeScriptExecute;

// Keeps the low 32 bits of a pointer for the traces, whose 0x%x takes a 32-bit value; 0x12345ABCD
// would print as 0x2345abcd. The result is for logs and cannot be turned back into a handle on
// 64-bit builds.
_dword Low32(const void* pointer) { return static_cast<_dword>(reinterpret_cast<std::uintptr_t>(pointer)); }

}  // namespace

LRESULT CALLBACK WebPage::WindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
  InputChanges::Note(message);
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(second);
    auto* page = static_cast<WebPage*>(create->lpCreateParams);
    // Stored before the creation call returns, so the messages sent during creation already find a
    // valid mHandle in OnMessage.
    page->mHandle = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(page));
  }
  auto* page = reinterpret_cast<WebPage*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages arrive before WM_NCCREATE has stored the page, and others could follow its
  // removal; they get default handling.
  if (page == nullptr) return ::DefWindowProcW(window, message, first, second);
  // The last message a window receives. Both links are cut here, so later calls on the page see a
  // null mHandle and return early instead of using a dead window.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    page->mHandle = nullptr;
    return ::DefWindowProcW(window, message, first, second);
  }
  return page->OnMessage(message, first, second);
}

LRESULT WebPage::OnMessage(UINT message, WPARAM first, LPARAM second) {
  HWND window = mHandle;
  LRESULT result = 0;
  // In these two modes the frame code sees each message first; when it returns true, its result is
  // final and the switch below is skipped.
  if ((mMode == kFree || mMode == kInsideOwner) && OnFrameMessage(message, first, second, result)) return result;
  switch (message) {
    case kBeforeNavigate:
      if (!HandlesLauncherMessages()) break;
      // The first navigation of a page never counts as a new one.
      if (mReady) {
        // Lowering mReady lets OnDocumentComplete run its callback again for the new document.
        mReady = _false;
        mDone = _false;
        if (mOnNavigateStart != nullptr) mOnNavigateStart(*this);
      }
      return 0;
    case kNavigateComplete:
      if (!HandlesLauncherMessages()) break;
      mNavigateFailed = _false;
      if (mOnNavigateComplete != nullptr) mOnNavigateComplete(*this);
      return 0;
    case kDocumentComplete:
      if (!HandlesLauncherMessages()) break;
      OnDocumentComplete();
      return 0;
    case kNavigateError:
      if (!HandlesLauncherMessages()) break;
      mNavigateFailed = _true;
      PrintTrace(u"[MC] Page 0x%x visit error, pagedone %d, ready %d", LogId(), mDone ? 1 : 0, mReady ? 1 : 0);
      // The layer view words its text by mNavigateFailed, so it must be redrawn once the flag
      // changes.
      if (mLayer != nullptr) ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case kBeforeScriptExecute:
      if (!HandlesLauncherMessages()) break;
      OnScriptsStart();
      return 0;
    case WM_TIMER:
      if (first == kLayerTimer) {
        // The timer ends itself once the layer is gone or has stopped loading. Poll is asked only
        // while loading, and mHandle is read again after it because the window may have been
        // destroyed meanwhile.
        if (mLayer == nullptr || !mLayer->IsLoading()) {
          ::KillTimer(window, kLayerTimer);
        } else if (mLayer->Poll() && mHandle != nullptr) {
          ::InvalidateRect(mHandle, nullptr, TRUE);
        }
        return 0;
      }
      break;
    case WM_SIZE:
      if (mSite != nullptr) mSite->Resize(LOWORD(second), HIWORD(second));
      if (mLayer != nullptr) ::InvalidateRect(window, nullptr, TRUE);
      break;
    case WM_PAINT: {
      if (mLayer == nullptr) {
        ::ValidateRect(window, nullptr);
        return 0;
      }
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      PaintLayerView(dc);
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (mLayer == nullptr) break;
      PaintLayerView(reinterpret_cast<HDC>(first));
      return 0;
    case WM_ERASEBKGND:
    case WM_MOUSEWHEEL:
      // No background is erased, since PaintLayerView fills the whole client area itself. Stopping
      // the wheel here also keeps the default procedure from passing it on to the parent.
      return 0;
    case WM_MOUSEACTIVATE:
      // A popup hands the keyboard focus to its visible owner, so clicking the page does not take
      // it away. The default procedure still decides the activation result.
      if (mMode == kPopup && mOwner != nullptr && ::IsWindowVisible(mOwner)) {
        ::SetFocus(mOwner);
      } else {
        ::SetFocus(window);
      }
      break;
    case WM_CLOSE:
      // These modes do not close on their own: the request goes to the owner, and this window
      // stays until something else destroys it. Without an owner the request is swallowed.
      if (mMode == kChild || mMode == kToolWindow || mMode == kPopup) {
        if (mOwner != nullptr) ::SendMessageW(mOwner, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, first, second);
}

// Reached through kDocumentComplete. mReady limits the callback to one run until a navigation
// lowers the flag again; the window is then shown if it is wanted and still hidden.
void WebPage::OnDocumentComplete() {
  if (!mReady && mOnDocumentComplete != nullptr) {
    if (IsComplete()) mOnDocumentComplete(*this);
    mReady = _true;
  }
  // The handle is tested after the callback, which may have destroyed the window.
  if (mHandle == nullptr || !mWanted || ::IsWindowVisible(mHandle)) return;
  PrintTrace(u"[MC] Page 0x%x ready in window 0x%x, doc ready %d", LogId(), Low32(mHandle), IsComplete() ? 1 : 0);
  Show(_false);
  FocusVisiblePopupOwner();
}

// With mShowEarly the page appears as soon as scripts start, before the document completes.
// OnDocumentComplete then finds the window visible and leaves it alone.
void WebPage::OnScriptsStart() {
  if (!mShowEarly) {
    PrintTrace(u"[MC] Start to load page, but not shown");
    return;
  }
  mDone = _true;
  if (mHandle == nullptr || !mWanted || ::IsWindowVisible(mHandle)) return;
  PrintTrace(u"[MC] Page 0x%x done in window 0x%x, show is %d", LogId(), Low32(mHandle), mWanted ? 1 : 0);
  Show(_false);
  FocusVisiblePopupOwner();
}

// Forwards the listed browser events to the window and drops others. SendMessageW waits, so the
// handler in OnMessage has finished before this returns.
void WebPage::OnPageEvent(_long dispatchId) {
  if (mHandle == nullptr) return;
  switch (dispatchId) {
    case kEventBeforeNavigate:
    case kEventNavigateComplete:
    case kEventDocumentComplete:
    case kEventNavigateError:
    case kEventBeforeScriptExecute:
      ::SendMessageW(mHandle, WM_USER + static_cast<UINT>(dispatchId), 0, 0);
      break;
    default:
      break;
  }
}

void WebPage::OnPageCall(const PageScriptCall& call) {
  if (mHandle == nullptr) return;
  _long id = BridgeDispatchId(call.mName.c_str());
  if (id == kBridgeUnknownName) {
    PrintTrace(u"[MC] Page 0x%x called an unknown member: %ls", LogId(), call.mName.c_str());
    return;
  }
  // Only the last stored argument is used, and null stands for a call without arguments. The
  // pointer borrows from call and must not outlive it.
  const _char* argument = call.mArguments.empty() ? nullptr : call.mArguments.back().c_str();
  // A plain property read wants a value, and so does ismc even when the script calls it like a
  // method.
  _bool wantsValue = !call.mCalled || id == kBridgeIsMc;
  _long value = 0;
  PageRecipient recipient(mHandle);
  BridgeOutcome outcome = InvokeBridge(id, argument, wantsValue, _true, recipient, &value);
  if (outcome == BridgeOutcome::kUnexpected) {
    PrintTrace(u"[MC] Page 0x%x called %ls without its argument", LogId(), call.mName.c_str());
  } else if (id == kBridgeIsMc) {
    PrintTrace(u"[MC] Page 0x%x read ismc: %ls", LogId(), value != 0 ? u"true" : u"false");
  }
}

// Shared by WM_PAINT and WM_PRINTCLIENT. mLayer is used without a test, so callers must check it
// first.
void WebPage::PaintLayerView(HDC dc) {
  RECT client;
  ::GetClientRect(mHandle, &client);
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetBkMode(dc, TRANSPARENT);
  // A negative height asks for the character height, here 20 units, rather than the cell height.
  UniqueFont titleFont(::CreateFontW(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma"));
  UniqueFont textFont(::CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma"));
  std::u16string title = mLayer->Title();
  std::u16string text = mLayer->Text();
  // After a failed navigation, a notice and the address replace the layer's own text, unless the
  // layer did complete.
  if (mNavigateFailed && !mLayer->IsComplete()) {
    title = u"The page cannot be shown";
    text = mLayer->CurrentURL();
  }
  // A 400 by 300 client area gives a text area from (12, 10) to (388, 290).
  RECT area = {client.left + 12, client.top + 10, client.right - 12, client.bottom - 10};
  // The previous font is kept and selected back at the end, because a font must not be deleted
  // while a device context still holds it.
  HGDIOBJ old = ::SelectObject(dc, titleFont.Get());
  ::SetTextColor(dc, RGB(0x20, 0x30, 0x50));
  // DT_CALCRECT draws nothing and overwrites its rectangle with the measured size, so it works on
  // a copy and area keeps its full width.
  RECT measured = area;
  ::DrawTextW(dc, Wide(title.c_str()), static_cast<int>(title.size()), &measured,
              DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  ::DrawTextW(dc, Wide(title.c_str()), static_cast<int>(title.size()), &area, DT_WORDBREAK | DT_NOPREFIX);
  // The body starts 12 units below the wrapped title: a title ending at 34 puts it at 46. An empty
  // title adds no gap.
  area.top = measured.bottom + (title.empty() ? 0 : 12);
  ::SelectObject(dc, textFont.Get());
  ::SetTextColor(dc, RGB(0x20, 0x20, 0x20));
  ::DrawTextW(dc, Wide(text.c_str()), static_cast<int>(text.size()), &area,
              DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  ::SelectObject(dc, old);
}

}  // namespace Orvex
