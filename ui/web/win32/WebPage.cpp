#include "ui/web/win32/WebPage.h"

#include <cstdint>

#include "engine/common/Print.h"
#include "engine/platform/win32/WebAccelerator.h"
#include "engine/platform/win32/WideText.h"
#include "launcher/core/LauncherState.h"
#include "ui/controls/WindowClass.h"
#include "ui/web/win32/BrowserSite.h"

namespace Orvex {

namespace {

WebPage::Engine sEngine = WebPage::Engine::kAutomatic;
WebPage::Engine sChosen = WebPage::Engine::kAutomatic;
_bool sOleStarted = _false;
_bool sHeldBack = _false;

// How long the automatic choice waits for the control to load a blank page.
constexpr _dword kProbeMilliseconds = 3000;

struct ModeStyle {
  DWORD mStyle;
  DWORD mExStyle;
};

// Indexed directly by the page mode, so the rows must stay in the order kChild (0) to kInsideOwner
// (4).
constexpr ModeStyle kModeStyles[] = {
    {WS_CHILD | WS_VISIBLE, 0},
    {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW},
    {WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW},
    {WS_OVERLAPPED, 0},
    {WS_OVERLAPPED, WS_EX_TOOLWINDOW},
};

_dword Low32(const void* pointer) { return static_cast<_dword>(reinterpret_cast<std::uintptr_t>(pointer)); }

std::vector<std::u16string> AllowedPrefixes() {
  std::vector<std::u16string> prefixes;
  const LauncherState& state = LauncherState::Get();
  for (const String& prefix : state.mQuietURLs) prefixes.emplace_back(prefix.Str());
  for (const String& prefix : state.mFrameURLs) prefixes.emplace_back(prefix.Str());
  return prefixes;
}

void StartOle() {
  if (sOleStarted) return;
  HRESULT result = ::OleInitialize(nullptr);
  // After a failure the flag stays false, so the next page tries again. A success has to be
  // balanced by one OleUninitialize, which EndOle makes.
  sOleStarted = SUCCEEDED(result);
  if (!sOleStarted) PrintTraceAndError(u"[MC] OLE initialisation failed: 0x%.8x", static_cast<_dword>(result));
}

// Pumps messages until done() or the time is out.
template <typename Done>
void PumpUntil(Done done, _dword milliseconds) {
  const ULONGLONG limit = ::GetTickCount64() + milliseconds;
  MSG message;
  while (!done() && ::GetTickCount64() < limit) {
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    // Draining the queue may have finished the work; this check saves a further wait. The wait
    // itself ends after 10 ms at the latest, so the time limit is noticed even when no message
    // arrives.
    if (done()) break;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Whether the control loads and draws a page here: a blank page must reach
// its document-complete event with a document.
_bool BrowserRenders(const _char** reason) {
  // Without the HTML engine the control would only fail its blank page,
  // after loading itself for that.
  if (!BrowserSite::HasHtmlEngine()) {
    *reason = u"the WebBrowser control has no HTML engine";
    return _false;
  }
  WebPage::Engine saved = sEngine;
  sEngine = WebPage::Engine::kBrowserControl;
  // Off screen and never shown: no taskbar button, no activation.
  WebPage* probe = WebPage::CreateHidden(WebPage::kFree, nullptr, -32000, -32000, 64, 64);
  sEngine = saved;
  if (probe == nullptr || probe->Site() == nullptr) {
    delete probe;
    *reason = u"the WebBrowser control cannot be created";
    return _false;
  }
  static _bool sCompleted;
  sCompleted = _false;
  probe->mOnDocumentComplete = [](WebPage&) { sCompleted = _true; };
  probe->Navigate(u"about:blank");
  PumpUntil([&] { return sCompleted || probe->mNavigateFailed; }, kProbeMilliseconds);
  ComPtr<IDispatch> document;
  if (sCompleted) probe->Site()->Browser()->get_Document(document.Put());
  _bool renders = sCompleted && document;
  delete probe;
  if (!renders) *reason = u"the WebBrowser control renders no page";
  return renders;
}

WebPage::Engine ResolveEngine() {
  if (sEngine != WebPage::Engine::kAutomatic) return sEngine;
  // A forced engine returns above and leaves sChosen alone, so the trial runs only when automatic
  // choice is first needed.
  if (sChosen == WebPage::Engine::kAutomatic) {
    const _char* reason = u"";
    sChosen = BrowserRenders(&reason) ? WebPage::Engine::kBrowserControl : WebPage::Engine::kPageLayer;
    if (sChosen == WebPage::Engine::kBrowserControl) {
      PrintTrace(u"[MC] Web pages use the WebBrowser control");
    } else {
      PrintTrace(u"[MC] Web pages use the page layer: %ls", reason);
    }
  }
  return sChosen;
}

}  // namespace

void WebPage::SetEngine(Engine engine) {
  sEngine = engine;
  // Back to automatic: the choice is made afresh.
  if (engine == Engine::kAutomatic) sChosen = Engine::kAutomatic;
}
WebPage::Engine WebPage::ChosenEngine() { return sChosen; }

void WebPage::HoldBack(_bool on) { sHeldBack = on; }
_bool WebPage::HeldBack() { return sHeldBack; }

// A child shows with its parent; a page window of its own is held back
// while its owner stays hidden.
_bool WebPage::IsHeldBack() const {
  return sHeldBack && mMode != kChild && (mOwner == nullptr || !::IsWindowVisible(mOwner));
}

WebPage::WebPage() : mTitleFont(u"\u5E7C\u5706") {}

WebPage* WebPage::Create(_long mode, HWND owner, _long x, _long y, _long width, _long height) {
  // The mode also indexes kModeStyles, so a value outside 0 to 4 must not get further.
  if (mode < kChild || mode > kInsideOwner) return nullptr;
  StartOle();
  if (!RegisterLauncherWindowClass(ClassName(), WindowProcedure)) return nullptr;
  // Must follow StartOle and the class registration, because the trial may create a complete page
  // of its own through this same function.
  Engine engine = ResolveEngine();
  WebPage* page = new WebPage;
  page->mMode = mode;
  page->mOwner = owner;
  page->mX = x;
  page->mY = y;
  page->mWidth = width;
  page->mHeight = height;
  page->mFrameThickness = ::GetSystemMetrics(SM_CXDLGFRAME);
  _long left = x;
  _long top = y;
  // For these two modes x and y count from the owner's outer corner: an owner at (200, 100) with x
  // 10 and y 20 puts the window at (210, 120).
  if ((mode == kPopup || mode == kInsideOwner) && owner != nullptr) {
    RECT rect;
    ::GetWindowRect(owner, &rect);
    left += rect.left;
    top += rect.top;
  }
  // The other modes get no parent or owner from Windows; their mOwner serves only for placement,
  // focus and messages.
  HWND parent = mode == kChild || mode == kToolWindow ? owner : nullptr;
  // Made hidden: the visibility rule below shows the page when it may.
  page->mHandle = ::CreateWindowExW(kModeStyles[mode].mExStyle, Wide(ClassName()), L"",
                                    kModeStyles[mode].mStyle & ~DWORD(WS_VISIBLE), left, top, width, height, parent,
                                    nullptr, ::GetModuleHandleW(nullptr), page);
  if (page->mHandle == nullptr) {
    PrintTraceAndError(u"[MC] Web window not created: %u", static_cast<_dword>(::GetLastError()));
    delete page;
    return nullptr;
  }
  if (engine == Engine::kBrowserControl) page->mSite = BrowserSite::Create(page->mHandle);
  // Chosen automatically, the control still failing for this page: the
  // layer takes over. A forced control stays without either.
  if (page->mSite == nullptr && engine == Engine::kBrowserControl && sEngine == Engine::kAutomatic) {
    PrintTrace(u"[MC] Page in window 0x%x uses the page layer: no WebBrowser control", Low32(page->mHandle));
    engine = Engine::kPageLayer;
  }
  if (page->mSite == nullptr && engine == Engine::kPageLayer) page->mLayer.reset(new PageLayer(*page));
  WebAccelerator::SetTranslator(ForwardKeyDown);
  // A new page is usually neither done nor ready, so this records the wish and leaves the window
  // hidden. A free window waits for its caller to show it.
  if (mode != kFree) page->Show(_false);
  return page;
}

WebPage* WebPage::CreateHidden(_long mode, HWND owner, _long x, _long y, _long width, _long height) {
  WebPage* page = Create(mode, owner, x, y, width, height);
  if (page == nullptr) return nullptr;
  page->mWanted = _false;
  if (page->mHandle != nullptr) ::ShowWindow(page->mHandle, SW_HIDE);
  return page;
}

void WebPage::EndOle() {
  if (!sOleStarted) return;
  ::OleUninitialize();
  sOleStarted = _false;
}

// The layer and the site go while their window still exists. mHandle and the user data are cleared
// before DestroyWindow, so messages sent during destruction find no page through FromWindow, and
// methods that test mHandle do nothing.
WebPage::~WebPage() {
  if (mHandle != nullptr) ::KillTimer(mHandle, kLayerTimer);
  mLayer.reset();
  if (mSite != nullptr) {
    BrowserSite::Destroy(mSite);
    mSite = nullptr;
  }
  if (mHandle != nullptr) {
    HWND handle = mHandle;
    mHandle = nullptr;
    ::SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    ::DestroyWindow(handle);
  }
}

_dword WebPage::LogId() const { return mSite != nullptr ? Low32(mSite) : Low32(mLayer.get()); }

_long WebPage::Navigate(StringPtr url) {
  mNavigateFailed = _false;
  if (mSite != nullptr) return mSite->Navigate(url);
  if (mLayer == nullptr) return -1;
  _long result = mLayer->Navigate(url.Str());
  // The layer's load is followed by a timer every 30 ms. Setting the same timer id again replaces
  // the running timer, so repeated navigations do not add up.
  if (result == 0 && mHandle != nullptr) ::SetTimer(mHandle, kLayerTimer, kLayerPollMilliseconds, nullptr);
  return result;
}

void WebPage::Refresh() {
  if (mSite != nullptr) {
    mSite->Refresh();
  } else if (mLayer != nullptr) {
    mLayer->Refresh();
    if (mLayer->IsLoading()) ::SetTimer(mHandle, kLayerTimer, kLayerPollMilliseconds, nullptr);
  }
}

String WebPage::CurrentURL() const {
  if (mSite != nullptr) return mSite->LocationURL();
  // A layer address is cut to its first 1024 UTF-16 units.
  if (mLayer != nullptr) return String(mLayer->CurrentURL().substr(0, 1024).c_str());
  return String();
}

_bool WebPage::IsComplete() const {
  if (mSite != nullptr) return mSite->IsComplete();
  return mLayer != nullptr && mLayer->IsComplete();
}

std::vector<PageParam> WebPage::ReadPageParams(StringPtr tag) const {
  if (mSite != nullptr) return mSite->ReadPageParams(tag.Str(), AllowedPrefixes());
  if (mLayer != nullptr) return mLayer->ReadPageParams(tag.Str(), AllowedPrefixes());
  return std::vector<PageParam>();
}

void WebPage::SetSiteSwitch(_char letter) {
  if (mSite != nullptr) mSite->ClearSwitch(letter);
}

// Puts the window back at its stored offset after the owner has moved; WM_WINDOWPOSCHANGED keeps
// mX and mY up to date when the page itself is moved.
void WebPage::PlaceOverOwner() {
  if (mMode != kInsideOwner || mOwner == nullptr || mHandle == nullptr) return;
  RECT owner;
  ::GetWindowRect(mOwner, &owner);
  ::SetWindowPos(mHandle, nullptr, owner.left + mX, owner.top + mY, mWidth, mHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void WebPage::Show(_bool force) {
  mWanted = _true;
  PrintTrace(u"[MC] %ls page 0x%x in window 0x%x, pagedone %d, ready %d, force %d", u"Show", LogId(),
             Low32(mHandle), mDone ? 1 : 0, mReady ? 1 : 0, force ? 1 : 0);
  ApplyVisibility(force);
}

void WebPage::Hide(_bool force) {
  mWanted = _false;
  PrintTrace(u"[MC] %ls page 0x%x in window 0x%x, pagedone %d, ready %d, force %d", u"Hide", LogId(),
             Low32(mHandle), mDone ? 1 : 0, mReady ? 1 : 0, force ? 1 : 0);
  ApplyVisibility(force);
}

void WebPage::ApplyVisibility(_bool) {
  if (mHandle == nullptr) return;
  _bool visible = mWanted && (mDone || mReady) && !IsHeldBack();
  ::ShowWindow(mHandle, visible ? (mMode == kPopup ? SW_SHOWNOACTIVATE : SW_SHOW) : SW_HIDE);
}

void WebPage::FocusVisiblePopupOwner() {
  if (mMode == kPopup && mOwner != nullptr && ::IsWindowVisible(mOwner)) ::SetFocus(mOwner);
}

void WebPage::ForwardKeyDown(HWND webWindow, const MSG& message) {
  WebPage* page = FromWindow(webWindow);
  if (page != nullptr && page->mSite != nullptr) page->mSite->TranslateKey(message);
}

WebPage* WebPage::FromWindow(HWND window) {
  // User data of a foreign window, or of a child inside the page, could mean anything. Only a
  // window that the search returns as itself has its value read as a page.
  if (window == nullptr || WebAccelerator::FindWebWindow(window) != window) return nullptr;
  return reinterpret_cast<WebPage*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace Orvex
