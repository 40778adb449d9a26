#pragma once

// A web window: a window of the class "Orvex Web Window" that shows one
// page, through the system's WebBrowser control when it can render, else
// through the launcher's own page layer. Pages are the first page of frame
// window 0, the pages inside the main window and the free IM and video
// windows; the launcher logic navigates them and decides when they show.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "ui/controls/SkinImage.h"
#include "ui/web/PageConsoleLog.h"
#include "ui/web/PageLayer.h"
#include "ui/web/PageParams.h"

namespace Orvex {

class BrowserSite;

class WebPage : public IPageLayerEvents {
  // Images need GDI+: the session opens first and closes last.
  GdiPlusSession mGdiPlus;

 public:
  static constexpr _long kChild = 0;
  static constexpr _long kToolWindow = 1;
  static constexpr _long kPopup = 2;
  static constexpr _long kFree = 3;
  static constexpr _long kInsideOwner = 4;

  // Which renders the pages: decided once per process (kAutomatic), or
  // forced (tests, and systems known to lack the control).
  enum class Engine { kAutomatic, kBrowserControl, kPageLayer };
  static void SetEngine(Engine engine);
  // The engine automatic choice settled on (kAutomatic until it ran).
  static Engine ChosenEngine();
  // While the launcher is hidden by its boss key, no page window of its own
  // (every mode but the child) shows itself: a new message neither shows
  // nor flashes it, and the visibility rule leaves it hidden (still
  // wanted) while its owner is hidden. The launcher's return lifts it.
  static void HoldBack(_bool on);
  static _bool HeldBack();
  // The end of the program: OLE, which the first page started, stops (every
  // page must be gone). A later page starts it again.
  static void EndOle();

  using Hook = void (*)(WebPage& page);

  static const _char* ClassName() { return u"Orvex Web Window"; }

  // Creates the window of the mode (hidden, except mode 0 before the
  // visibility rule runs) with its browser or page layer; null when the
  // window cannot be made.
  static WebPage* Create(_long mode, HWND owner, _long x, _long y, _long width, _long height);
  // The same, not wanted: a finished load leaves it hidden until the
  // launcher shows it (the engine probe).
  static WebPage* CreateHidden(_long mode, HWND owner, _long x, _long y, _long width, _long height);
  ~WebPage() override;
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // 0, or -1 without browser or layer, -5 without WebBrowser interface,
  // -6 without memory for the address.
  _long Navigate(StringPtr url);
  void Refresh();
  String CurrentURL() const;
  _bool IsComplete() const;
  // The (name, value) pairs of the elements with the tag, from the page and
  // from frames under the launcher's quiet or frame prefixes.
  std::vector<PageParam> ReadPageParams(StringPtr tag) const;
  void SetSiteSwitch(_char letter);
  void PlaceOverOwner();

  // The visibility rule: showing wants the page and shows the window once
  // it is done or ready; hiding stops wanting it.
  void Show(_bool force);
  void Hide(_bool force);

  // Offers a key-down to the page's browser (accelerators).
  static void ForwardKeyDown(HWND webWindow, const MSG& message);
  // The page of a web window, or null.
  static WebPage* FromWindow(HWND window);

  HWND Handle() const { return mHandle; }
  BrowserSite* Site() const { return mSite; }
  const PageLayer* Layer() const { return mLayer.get(); }
  // The object a log line names as the page: the site, or the layer.
  _dword LogId() const;

  // IPageLayerEvents: the layer's events go the control's way.
  void OnPageEvent(_long dispatchId) override;
  void OnPageCall(const PageScriptCall& call) override;

  _long mMode = kChild;
  HWND mOwner = nullptr;
  _bool mHideOnClose = _false;
  _bool mTopmost = _false;
  _long mX = 0;
  _long mY = 0;
  _long mWidth = 0;
  _long mHeight = 0;
  _bool mReady = _false;
  _bool mDone = _false;
  _bool mWanted = _true;
  _bool mShowEarly = _false;
  // The last navigation ended with an error event.
  _bool mNavigateFailed = _false;
  Hook mOnNavigateStart = nullptr;
  Hook mOnNavigateComplete = nullptr;
  Hook mOnDocumentComplete = nullptr;
  _long mFrameThickness = 0;
  _dword mBorderColor = 0xA9D6DB;
  _dword mTitleColor = 0xFFFFFF;
  String mTitleFont;
  String mTitleSuffix;
  SkinImage mTitleImage;
  _long mCloseTop = 0;
  _long mCloseRight = 0;
  SkinImage mCloseImage;
  SkinImage mCloseHoverImage;
  _long mCloseLeft = 0;
  _long mCloseTopEdge = 0;
  _long mCloseRightEdge = 0;
  _long mCloseBottom = 0;

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second);

 private:
  // The page's consoleMsg lines.
  PageConsoleLog mConsoleLog;
  static constexpr UINT_PTR kLayerTimer = 1;
  static constexpr UINT kLayerPollMilliseconds = 30;

  WebPage();
  void OnDocumentComplete();
  void OnScriptsStart();
  _bool HandlesLauncherMessages() const { return mSite != nullptr || mLayer != nullptr; }
  _bool IsHeldBack() const;
  // The visibility rule with its log line.
  void ApplyVisibility(_bool force);
  void FocusVisiblePopupOwner();
  LRESULT OnMessage(UINT message, WPARAM first, LPARAM second);
  // Modes 3 and 4: the skinned frame; true when the message was handled.
  _bool OnFrameMessage(UINT message, WPARAM first, LPARAM second, LRESULT& result);
  void PaintFrame();
  void DrawClose(_bool hover);
  _bool PointInClose(LPARAM screenPoint) const;
  void HideFromClose();
  void PaintLayerView(HDC dc);

  HWND mHandle = nullptr;
  BrowserSite* mSite = nullptr;
  std::unique_ptr<PageLayer> mLayer;
};

}  // namespace Orvex
