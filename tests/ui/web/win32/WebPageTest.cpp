// Web windows under Wine: pages made by script in frame windows, the life
// cycle that decides when they show, the page layer against the loopback
// server's pages, the automatic choice of the page engine, the skinned
// frame of the free windows and the page bridge through the page layer.

#include "ui/web/win32/WebPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestHttpServer.h"
#include "launcher/core/win32/FramePage.h"
#include "launcher/core/LauncherState.h"
#include "ui/controls/SkinImage.h"
#include "ui/web/win32/BrowserSite.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/web/win32/PngShot.h"
#include "ui/web/win32/PageList.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

std::string PageAddress(const std::string& name, const std::string& id, const std::string& extra = "") {
  return "http://127.0.0.1:" + std::to_string(HttpPort()) + "/page/" + name + "?id=" + id + extra;
}

// A plain top-level window that records the bridge messages it receives.
class Receiver {
 public:
  Receiver() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Orvex Test Receiver";
    ::RegisterClassW(&windowClass);
    mHandle = ::CreateWindowExW(0, L"Orvex Test Receiver", L"", WS_POPUP | WS_VISIBLE, 40, 40, 500, 400, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    sCurrent = this;
  }
  ~Receiver() {
    ::DestroyWindow(mHandle);
    sCurrent = nullptr;
  }
  HWND Handle() const { return mHandle; }
  struct Received {
    UINT message;
    std::u16string text;
    LPARAM second;
  };
  std::vector<Received> received;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM first, LPARAM second) {
    if (sCurrent != nullptr && message >= 1224 && message <= 1227) {
      const _char* text = message == 1225 || message == 1226 ? reinterpret_cast<const _char*>(first) : nullptr;
      sCurrent->received.push_back({message, text != nullptr ? text : u"", second});
      return 0;
    }
    return ::DefWindowProcW(window, message, first, second);
  }
  static inline Receiver* sCurrent = nullptr;
  HWND mHandle = nullptr;
};

class WebPageTest : public FrameWindowTest {
 protected:
  void SetUp() override {
    ORVEX_REQUIRE_HTTP_SERVER();
    WebPage::SetEngine(WebPage::Engine::kPageLayer);
  }
  ~WebPageTest() override {
    DestroyAllPages();
    WebPage::SetEngine(WebPage::Engine::kAutomatic);
    LauncherState::Get().mQuietURLs.Clear();
    LauncherState::Get().mFrameURLs.Clear();
  }
  template <typename Done>
  static bool PumpUntil(Done done, int seconds = 20) {
    const DWORD end = ::GetTickCount() + DWORD(seconds) * 1000;
    while (!done()) {
      if (LONG(::GetTickCount() - end) >= 0) return false;
      Pump(10);
    }
    return true;
  }
  // Pixels of text (dark) and of the page's white ground in an area of
  // what the window prints.
  static std::pair<_dword, _dword> DarkAndWhite(HWND window, RECT area) {
    Picture picture = CaptureWith(window, [&](HDC memory, int, int) { ::PrintWindow(window, memory, 0); });
    std::pair<_dword, _dword> count(0, 0);
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        count.first += (picture.At(x, y).Rgb() & 0x808080) == 0 ? 1 : 0;
        count.second += picture.At(x, y).Rgb() == 0xFFFFFF ? 1 : 0;
      }
    }
    return count;
  }
  static void ExpectDrawnText(HWND window, RECT area) {
    std::pair<_dword, _dword> count = DarkAndWhite(window, area);
    EXPECT_GT(count.first, 20u);
    EXPECT_GT(count.second, count.first);
  }
};

}  // namespace

TEST_F(WebPageTest, AddWebWindowMakesTheHiddenFramePageThatShowsOnceItsScriptsStart) {
  LogCapture log;
  std::string id = UniqueId("frame-page");
  std::string url = PageAddress("params-top.html", id);
  Eval("_launcher:newFrameWin(1, 'Launcher', 60, 60, 480, 360, 1)\n"
       "_launcher:addWebWindow(20, 30, 440, 300, '" + url + "', 0, true, 1)\n"
       "_launcher:addWebWindow(0, 0, 0, 0, 'http://never.test/', 0, true, 5)");
  LauncherState& state = LauncherState::Get();
  EXPECT_EQ(state.mMcType, 1);
  EXPECT_EQ(std::u16string(state.mFirstPageURL.Str()), AsciiWide(url));
  EXPECT_EQ(log.trace.Count(u"[MC] Add page at: " + AsciiWide(url)), 1u);
  WebPage* page = FindPage(-1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->mMode, WebPage::kChild);
  EXPECT_TRUE(page->mShowEarly);
  EXPECT_EQ(page->Layer() != nullptr, true);
  FrameWindow* frame = FrameWindow::Find(1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(::GetParent(page->Handle()), frame->Handle());
  EXPECT_FALSE(::IsWindowVisible(page->Handle()));
  EXPECT_EQ(log.trace.Count(u"[MC] Show page 0x"), 1u);

  ::ShowWindow(frame->Handle(), SW_SHOW);
  StartFramePage(state);
  ASSERT_TRUE(PumpUntil([&] { return page->IsComplete(); }));
  Pump(100);
  EXPECT_TRUE(::IsWindowVisible(page->Handle()));
  EXPECT_EQ(log.trace.Count(u"done in window 0x"), 1u);
  // Start-up gave the page the stage loop's hooks: its document-complete
  // hook made it ready, and its scripts' start made it done.
  EXPECT_TRUE(page->mOnNavigateComplete != nullptr && page->mOnDocumentComplete != nullptr);
  EXPECT_TRUE(page->mReady);
  EXPECT_TRUE(page->mDone);
  EXPECT_EQ(std::u16string(page->CurrentURL().Str()), AsciiWide(url));
  // The title and the text are drawn.
  ExpectDrawnText(page->Handle(), RECT{12, 10, 200, 34});
  ExpectDrawnText(page->Handle(), RECT{12, 40, 300, 120});
}

TEST_F(WebPageTest, LifeCycleFollowsTheEventsOfTheControl) {
  LogCapture log;
  Receiver owner;
  static int sStarts, sCompletes, sDocuments;
  sStarts = sCompletes = sDocuments = 0;
  WebPage* page = WebPage::Create(WebPage::kChild, owner.Handle(), 0, 0, 400, 300);
  ASSERT_NE(page, nullptr);
  SetPage(7, page);
  page->mOnNavigateStart = [](WebPage&) { ++sStarts; };
  page->mOnNavigateComplete = [](WebPage&) { ++sCompletes; };
  page->mOnDocumentComplete = [](WebPage& p) { sDocuments += p.IsComplete() ? 1 : 0; };
  std::string id = UniqueId("life");
  ASSERT_EQ(page->Navigate(AsciiWide(PageAddress("counter.html", id)).c_str()), 0);
  ASSERT_TRUE(PumpUntil([&] { return page->mReady; }));
  EXPECT_TRUE(::IsWindowVisible(page->Handle()));
  EXPECT_EQ(log.trace.Count(u"[MC] Start to load page, but not shown"), 1u);
  EXPECT_EQ(log.trace.Count(u"ready in window 0x"), 1u);
  // The first navigation of a page does not count as a new one.
  EXPECT_EQ(sStarts, 0);
  EXPECT_EQ(sCompletes, 1);
  EXPECT_EQ(sDocuments, 1);

  // Hidden while unwanted; shown again at once since it is ready.
  page->Hide(_false);
  EXPECT_FALSE(::IsWindowVisible(page->Handle()));
  page->Show(_true);
  EXPECT_TRUE(::IsWindowVisible(page->Handle()));

  // A second navigation clears ready and calls the start hook; a missing
  // page is only logged.
  page->Navigate(AsciiWide(PageAddress("no-such.html", id)).c_str());
  EXPECT_EQ(sStarts, 1);
  EXPECT_FALSE(page->mReady);
  ASSERT_TRUE(PumpUntil([&] { return page->mNavigateFailed; }));
  EXPECT_EQ(log.trace.Count(u"visit error, pagedone 0, ready 0"), 1u);
  EXPECT_EQ(sDocuments, 1);

  // Refresh loads the page again.
  page->Navigate(AsciiWide(PageAddress("counter.html", id)).c_str());
  ASSERT_TRUE(PumpUntil([&] { return page->IsComplete(); }));
  page->Refresh();
  EXPECT_FALSE(page->IsComplete());
  ASSERT_TRUE(PumpUntil([&] { return page->IsComplete(); }));
  EXPECT_EQ(page->Layer()->Text(), u"Served 4");
}

TEST_F(WebPageTest, ParamsOfForeignFramesAreRefused) {
  LogCapture log;
  Receiver owner;
  WebPage* page = WebPage::Create(WebPage::kChild, owner.Handle(), 0, 0, 400, 300);
  ASSERT_NE(page, nullptr);
  SetPage(8, page);
  std::string id = UniqueId("params");
  page->Navigate(AsciiWide(PageAddress("params-top.html", id)).c_str());
  ASSERT_TRUE(PumpUntil([&] { return page->IsComplete(); }));
  EXPECT_EQ(page->ReadPageParams(u"param").size(), 3u);
  LauncherState::Get().mQuietURLs.Add(String(u"http://quiet.test/"));
  LauncherState::Get().mFrameURLs.Add(String(AsciiWide("http://127.0.0.1:" + std::to_string(HttpPort()) + "/").c_str()));
  std::vector<PageParam> params = page->ReadPageParams(u"param");
  ASSERT_EQ(params.size(), 5u);
  EXPECT_EQ(params[3].mName, u"note");
  EXPECT_EQ(params[4].mValue, u"42");
  for (const PageParam& param : params) EXPECT_NE(param.mName, u"loaderURL");
  EXPECT_EQ(log.trace.Count(u"[MC] Page params refused from frame: http://127.0.0.2:"), 2u);
}

TEST_F(WebPageTest, AutomaticChoiceUsesThePageLayerWhereTheControlDrawsNothing) {
  LogCapture log;
  Receiver owner;
  WebPage::SetEngine(WebPage::Engine::kAutomatic);
  WebPage* page = WebPage::Create(WebPage::kChild, owner.Handle(), 0, 0, 300, 200);
  ASSERT_NE(page, nullptr);
  SetPage(9, page);
  // Wine here has no HTML engine: the control may be made, but draws nothing.
  EXPECT_EQ(WebPage::ChosenEngine(), WebPage::Engine::kPageLayer);
  EXPECT_NE(page->Layer(), nullptr);
  EXPECT_EQ(page->Site(), nullptr);
  EXPECT_EQ(log.trace.Count(u"[MC] Web pages use the page layer: the WebBrowser control"), 1u);
  // Without the HTML engine the control is not even tried on a blank page.
  if (!BrowserSite::HasHtmlEngine()) {
    EXPECT_EQ(log.trace.Count(u"[MC] Web pages use the page layer: the WebBrowser control has no HTML engine"), 1u);
  }
  // Decided once.
  WebPage* second = WebPage::Create(WebPage::kChild, owner.Handle(), 0, 0, 300, 200);
  SetPage(10, second);
  EXPECT_EQ(log.trace.Count(u"[MC] Web pages use"), 1u);
}

// OLE runs from the first page to the end of the program, and the next
// page starts it again.
TEST_F(WebPageTest, OleEndsAtTheEndAndTheNextPageStartsItAgain) {
  Receiver owner;
  SetPage(12, WebPage::Create(WebPage::kChild, owner.Handle(), 0, 0, 100, 100));
  // Started on this thread: a second start only counts (S_FALSE).
  ASSERT_EQ(::OleInitialize(nullptr), S_FALSE);
  ::OleUninitialize();
  DestroyAllPages();
  WebPage::EndOle();
  EXPECT_EQ(::OleInitialize(nullptr), S_OK);
  ::OleUninitialize();
  SetPage(12, WebPage::Create(WebPage::kChild, owner.Handle(), 0, 0, 100, 100));
  EXPECT_EQ(::OleInitialize(nullptr), S_FALSE);
  ::OleUninitialize();
}

TEST_F(WebPageTest, PageLayerCallsReachTheFreeWindowAndItsOwner) {
  LogCapture log;
  Receiver owner;
  WebPage* page = WebPage::Create(WebPage::kFree, owner.Handle(), 100, 100, 360, 260);
  ASSERT_NE(page, nullptr);
  SetPage(11, page);
  page->mTitleSuffix = u" - IM";
  page->Navigate(AsciiWide(PageAddress("bridge.html", UniqueId("bridge"))).c_str());
  ASSERT_TRUE(PumpUntil([&] { return page->IsComplete(); }));
  // consoleMsg with two arguments logs the second; getGsName names the
  // window and tells the owner; getNewMsg reaches the owner.
  EXPECT_EQ(log.trace.Count(u"LOG: second \"quoted\" line"), 1u);
  EXPECT_EQ(log.trace.Count(u"read ismc: true"), 1u);
  wchar_t title[64] = {};
  ::GetWindowTextW(page->Handle(), title, 64);
  EXPECT_EQ(std::wstring(title), L"Moon server - IM");
  ASSERT_GE(owner.received.size(), 2u);
  EXPECT_EQ(owner.received[0].message, 1225u);
  EXPECT_EQ(owner.received[0].text, u"Moon server - IM");
  // The window was hidden: the new message goes on to the owner and the
  // window shows minimised.
  EXPECT_EQ(owner.received[1].message, 1224u);
  EXPECT_EQ(log.trace.Count(u"webpage got new msg"), 1u);
  EXPECT_TRUE(::IsIconic(page->Handle()));
  // In the foreground it only flashes itself.
  ::ShowWindow(page->Handle(), SW_RESTORE);
  ::SetForegroundWindow(page->Handle());
  Pump(100);
  ::SendMessageW(page->Handle(), 1224, 0, 0);
  EXPECT_EQ(log.trace.Count(u"webpage got new msg, but window foreground"), 1u);
  EXPECT_EQ(owner.received.size(), 2u);
}

// A page that floods consoleMsg: its line breaks are escaped, so it forges
// no line, and at most 100 of its lines a second reach the log, then one
// line with the count of the rest.
TEST_F(WebPageTest, ConsoleTextIsOneEscapedLineAndAFloodIsCut) {
  LogCapture log;
  WebPage* page = WebPage::Create(WebPage::kFree, nullptr, 100, 100, 360, 260);
  ASSERT_NE(page, nullptr);
  SetPage(11, page);
  page->Navigate(AsciiWide(PageAddress("console-flood.html", UniqueId("flood"))).c_str());
  ASSERT_TRUE(PumpUntil([&] { return page->IsComplete(); }));
  EXPECT_EQ(log.trace.Count(u"LOG: forged\\r\\n2027/01/04-12:00:00 [MC] First game frame"), 1u);
  EXPECT_EQ(log.trace.Count(u"First game frame"), 1u);
  DestroyAllPages();
  // 301 calls in one turn: 100 lines (99 after the forged one) unless the
  // turn spans two seconds, and the count of the rest when the page goes.
  const size_t lines = log.trace.Count(u"LOG: flood");
  EXPECT_GE(lines, 99u);
  EXPECT_LE(lines, 199u);
  EXPECT_GE(log.trace.Count(u"more lines dropped"), 1u);
}

// A page made hidden (the engine probe's kind) loads without showing itself,
// so it takes no taskbar button and no activation; the launcher's own show
// still works.
TEST_F(WebPageTest, AHiddenPageLoadsWithoutShowing) {
  Receiver owner;
  for (_long mode : {WebPage::kFree, WebPage::kInsideOwner}) {
    WebPage* page = WebPage::CreateHidden(mode, owner.Handle(), -32000, -32000, 64, 64);
    ASSERT_NE(page, nullptr);
    SetPage(13, page);
    page->mOnDocumentComplete = [](WebPage&) {};
    page->Navigate(AsciiWide(PageAddress("counter.html", UniqueId("hidden"))).c_str());
    ASSERT_TRUE(PumpUntil([&] { return page->mReady != 0; })) << mode;
    Pump(100);
    EXPECT_FALSE(::IsWindowVisible(page->Handle())) << mode;
    EXPECT_NE(::GetActiveWindow(), page->Handle()) << mode;
    EXPECT_NE(::GetForegroundWindow(), page->Handle()) << mode;
    page->Show(_false);
    EXPECT_TRUE(::IsWindowVisible(page->Handle())) << mode;
    DestroyAllPages();
  }
}

TEST_F(WebPageTest, FreeWindowsDrawTheirSkinnedFrameAndHideFromTheirCloseButton) {
  LogCapture log;
  Receiver owner;
  WebPage* page = WebPage::Create(WebPage::kFree, owner.Handle(), 120, 90, 420, 300);
  ASSERT_NE(page, nullptr);
  SetPage(12, page);
  page->mHideOnClose = _true;
  page->mBorderColor = 0x302050;
  page->mTitleColor = 0xFFFFFF;
  page->mTitleFont = u"Tahoma";
  page->mTitleSuffix = u" - VIP";
  page->mTitleImage = LoadSkinImage(u"title_mid.png");
  page->mCloseImage = LoadSkinImage(u"close_normal.png");
  page->mCloseHoverImage = LoadSkinImage(u"close_hover.png");
  page->mCloseTop = 5;
  page->mCloseRight = 6;
  page->mShowEarly = _true;
  ::SetWindowPos(page->Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  page->Navigate(AsciiWide(PageAddress("bridge.html", UniqueId("im"))).c_str());
  ASSERT_TRUE(PumpUntil([&] { return page->IsComplete() && ::IsWindowVisible(page->Handle()); }));
  Pump(150);

  // The client area starts below the border and the title image.
  const _long e = page->mFrameThickness;
  RECT outer;
  ::GetWindowRect(page->Handle(), &outer);
  POINT client = {0, 0};
  ::ClientToScreen(page->Handle(), &client);
  EXPECT_EQ(client.x - outer.left, e);
  EXPECT_EQ(client.y - outer.top, e + 30);

  ::RedrawWindow(page->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Pump(100);
  auto capture = [&] {
    return CaptureWith(page->Handle(), [&](HDC memory, int width, int height) {
      HDC source = ::GetWindowDC(page->Handle());
      ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
      ::ReleaseDC(page->Handle(), source);
    });
  };
  Picture picture = capture();
  const int w = picture.mWidth;
  const int h = picture.mHeight;
  if (e > 0) {
    EXPECT_EQ(picture.At(0, h / 2).Rgb(), 0x302050u);
    EXPECT_EQ(picture.At(w - 1, h / 2).Rgb(), 0x302050u);
    EXPECT_EQ(picture.At(w / 2, h - 1).Rgb(), 0x302050u);
  }
  // The close button sits at its offsets from the top and right frames.
  EXPECT_EQ(page->mCloseRightEdge, w - 6 - e);
  EXPECT_EQ(page->mCloseLeft, w - 6 - e - 20);
  EXPECT_EQ(page->mCloseTopEdge, e + 5);
  const Pixel closeNormal = picture.At(page->mCloseLeft + 10, page->mCloseTopEdge + 10);
  SaveScreenshot(picture, "im-window.png");

  // Hover draws the hover image; a click hides the window and tells the owner.
  const LPARAM inside = MAKELPARAM(outer.left + page->mCloseLeft + 10, outer.top + page->mCloseTopEdge + 10);
  ::SendMessageW(page->Handle(), WM_NCMOUSEMOVE, HTCAPTION, inside);
  EXPECT_NE(capture().At(page->mCloseLeft + 10, page->mCloseTopEdge + 10).Rgb(), closeNormal.Rgb());
  owner.received.clear();
  ::SendMessageW(page->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, inside);
  EXPECT_FALSE(::IsWindowVisible(page->Handle()));
  EXPECT_FALSE(page->mWanted);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].message, 1227u);
  EXPECT_EQ(log.trace.Count(u"[MC] Hide page 0x"), 1u);
  // Closing hides as well: the page lives on.
  page->Show(_false);
  ::SendMessageW(page->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(page->Handle()));
  EXPECT_FALSE(::IsWindowVisible(page->Handle()));
}

TEST_F(WebPageTest, InsideOwnerWindowsStayInsideTheOwner) {
  Receiver owner;  // 500 x 400 at (40, 40)
  WebPage* page = WebPage::Create(WebPage::kInsideOwner, owner.Handle(), 100, 80, 200, 150);
  ASSERT_NE(page, nullptr);
  SetPage(13, page);
  RECT rect;
  ::GetWindowRect(page->Handle(), &rect);
  EXPECT_EQ(rect.left, 140);
  EXPECT_EQ(rect.top, 120);
  // Dragged past the owner's right and bottom edges, and above its top.
  ::SetWindowPos(page->Handle(), nullptr, 900, 900, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::GetWindowRect(page->Handle(), &rect);
  EXPECT_EQ(rect.left, 540 - 200);
  EXPECT_EQ(rect.top, 440 - 150);
  EXPECT_EQ(page->mX, 300);
  EXPECT_EQ(page->mY, 250);
  ::SetWindowPos(page->Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::GetWindowRect(page->Handle(), &rect);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.top, 40 + 50);
  // The owner moves: the page follows at its offset.
  ::SetWindowPos(owner.Handle(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  page->PlaceOverOwner();
  ::GetWindowRect(page->Handle(), &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 150);
}

TEST_F(WebPageTest, AFrameWindowShowsItsPopupPageThroughThePageLayer) {
  std::string url = PageAddress("params-top.html", UniqueId("frame-popup"));
  Eval("_launcher:newFrameWin(2, 'Launcher', 200, 150, 400, 300, 0)\n"
       "_launcher:setBackground('frame_bg.png', 2)\n"
       "_launcher:addCloseButton(370, 5, 20, 20, 'close_normal.png', 'close_hover.png', 'close_pressed.png', 2)\n"
       "_launcher:addWebWindow(20, 40, 360, 230, '" + url + "', 2, true, 2)");
  FrameWindow* frame = FrameWindow::Find(2);
  WebPage* page = FindPage(-1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->mMode, WebPage::kPopup);
  EXPECT_EQ(frame->mPagePopup, page->Handle());
  ::ShowWindow(frame->Handle(), SW_SHOW);
  frame->Repaint();
  StartFramePage(LauncherState::Get());
  ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(page->Handle()); }));
  Pump(150);
  // The popup lies over the frame at the page position.
  RECT rect;
  ::GetWindowRect(page->Handle(), &rect);
  EXPECT_EQ(rect.left, 200 + 20);
  EXPECT_EQ(rect.top, 150 + 40);
  ExpectDrawnText(page->Handle(), RECT{12, 10, 200, 34});

  // The frame's picture with the page drawn over it.
  Picture composed = Capture(*frame);
  Picture shown = CaptureWith(page->Handle(), [&](HDC memory, int, int) { ::PrintWindow(page->Handle(), memory, 0); });
  for (int y = 0; y < shown.mHeight; ++y) {
    for (int x = 0; x < shown.mWidth; ++x) {
      composed.mPixels[size_t(y + 40) * composed.mWidth + x + 20] = shown.mPixels[size_t(y) * shown.mWidth + x];
    }
  }
  SaveScreenshot(composed, "frame-page.png");
}
