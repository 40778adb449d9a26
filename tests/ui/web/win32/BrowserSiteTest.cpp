// The system's WebBrowser control as far as Wine goes here: it is made and
// embedded, navigates and reports the error (Wine has no HTML engine), and
// the host's interfaces answer the browser: the external object with its
// dispatch ids, the ambient download control, keys, host flags, commands.

#include "ui/web/win32/BrowserSite.h"

#include <gtest/gtest.h>
#include <mshtmdid.h>
#include <mshtmhst.h>

#include <string>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestHttpServer.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/web/win32/WebPage.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// The top-level window of the page: records what the bridge sends.
struct Recipient {
  // Stores each bridge message as "message:text:second", so 1225 with the text "second" and 1
  // becomes "1225:second:1". The text is copied before returning, since the sender's pointer need
  // not outlive the call. A null pointer gives an empty middle part, as in "1224::0".
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM first, LPARAM second) {
    if (message >= 1224 && message <= 1226) {
      const wchar_t* text = reinterpret_cast<const wchar_t*>(first);
      sReceived.push_back(std::to_wstring(message) + L":" + (text != nullptr ? text : L"") + L":" +
                          std::to_wstring(second));
      return 0;
    }
    return ::DefWindowProcW(window, message, first, second);
  }
  // Static because a window procedure has no object to write to; it therefore outlives a test, and
  // the fixture empties it first.
  static inline std::vector<std::wstring> sReceived;
};

// Gives each test a visible host window with a child page in it, made with the browser control
// forced. Tests check the page and its site for null themselves, because either may fail to come
// up.
class BrowserSiteTest : public FrameWindowTest {
 protected:
  BrowserSiteTest() {
    Recipient::sReceived.clear();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = Recipient::Procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    // The class stays registered after a test, so a later registration in the same process fails
    // and the window uses the existing class.
    windowClass.lpszClassName = L"Orvex Test Page Host";
    ::RegisterClassW(&windowClass);
    mHost = ::CreateWindowExW(0, L"Orvex Test Page Host", L"", WS_POPUP | WS_VISIBLE, 30, 30, 400, 300, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // Must come before Create, which picks the engine for the new page. The setting is shared by
    // all pages, so the destructor puts it back to automatic.
    WebPage::SetEngine(WebPage::Engine::kBrowserControl);
    mPage = WebPage::Create(WebPage::kChild, mHost, 0, 0, 400, 300);
  }
  ~BrowserSiteTest() override {
    // The page goes while its parent window still exists.
    delete mPage;
    ::DestroyWindow(mHost);
    WebPage::SetEngine(WebPage::Engine::kAutomatic);
  }
  IDispatch* External() { return mPage->Site()->External(); }
  // Invokes by id without named arguments. The VARIANTs are copied shallowly, so a string still
  // belongs to the caller, who clears it once after the call.
  HRESULT Call(DISPID id, std::vector<VARIANT> arguments, VARIANT* result) {
    DISPPARAMS parameters = {arguments.empty() ? nullptr : arguments.data(), nullptr, UINT(arguments.size()), 0};
    return External()->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, result, nullptr, nullptr);
  }
  // The caller owns the string in the result and frees it with VariantClear.
  static VARIANT Text(const wchar_t* text) {
    VARIANT value;
    ::VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = ::SysAllocString(text);
    return value;
  }
  HWND mHost = nullptr;
  WebPage* mPage = nullptr;
};

}  // namespace

TEST_F(BrowserSiteTest, TheControlIsEmbeddedAndReportsTheNavigationError) {
  ORVEX_REQUIRE_HTTP_SERVER();
  LogCapture log;
  ASSERT_NE(mPage, nullptr);
  ASSERT_NE(mPage->Site(), nullptr) << "the WebBrowser control could not be embedded";
  EXPECT_EQ(mPage->Layer(), nullptr);
  std::string url = "http://127.0.0.1:" + std::to_string(HttpPort()) + "/page/counter.html?id=" + UniqueId("control");
  EXPECT_EQ(mPage->Navigate(AsciiWide(url).c_str()), 0);
  // The signed difference in the loop keeps the 20 second limit right even when the tick counter
  // wraps past zero.
  const DWORD end = ::GetTickCount() + 20000;
  while (!mPage->mNavigateFailed && !mPage->IsComplete() && LONG(::GetTickCount() - end) < 0) Pump(20);
  // Wine without an HTML engine: the error event, never a document.
  EXPECT_TRUE(mPage->mNavigateFailed);
  EXPECT_FALSE(mPage->mReady);
  EXPECT_EQ(log.trace.Count(u"visit error, pagedone 0, ready 0"), 1u);
  // A failed navigation leaves the page hidden, so no empty window appears.
  EXPECT_FALSE(::IsWindowVisible(mPage->Handle()));
}

TEST_F(BrowserSiteTest, TheExternalObjectAnswersByItsDispatchIds) {
  ASSERT_NE(mPage, nullptr);
  ASSERT_NE(mPage->Site(), nullptr);
  struct Name {
    const wchar_t* name;
    DISPID id;
    HRESULT result;
  };
  // Names match by exact case: "ismc" gives 8003, while "ISMC" is unknown and must set the id to
  // -1.
  const Name names[] = {{L"getNewMsg", 8000, S_OK},       {L"getGsName", 8001, S_OK},
                        {L"consoleMsg", 8002, S_OK},      {L"ismc", 8003, S_OK},
                        {L"GetNewMsg", -1, DISP_E_UNKNOWNNAME}, {L"ISMC", -1, DISP_E_UNKNOWNNAME}};
  for (const Name& n : names) {
    LPOLESTR name = const_cast<LPOLESTR>(n.name);
    DISPID id = 0;
    EXPECT_EQ(External()->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), n.result) << n.name;
    EXPECT_EQ(id, n.id) << n.name;
  }
  // Starts at a value other than the expected 0, to prove that the call writes it.
  UINT count = 9;
  EXPECT_EQ(External()->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);

  VARIANT result;
  ::VariantInit(&result);
  EXPECT_EQ(Call(8003, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  // ismc does nothing but return a value, so a call with no place for the result is an error.
  EXPECT_EQ(Call(8003, {}, nullptr), E_UNEXPECTED);

  // Arguments arrive last first: getGsName('first', 'second') names 'second'.
  std::vector<VARIANT> two = {Text(L"second"), Text(L"first")};
  EXPECT_EQ(Call(8001, two, nullptr), S_OK);
  for (VARIANT& v : two) ::VariantClear(&v);
  // Without an argument there is nothing to log; the call fails and sends no message, which the
  // list of received messages below confirms.
  EXPECT_EQ(Call(8002, {}, nullptr), E_UNEXPECTED);
  VARIANT number;
  ::VariantInit(&number);
  // A number is turned into text on its way to the window: 42 arrives as "42".
  number.vt = VT_I4;
  number.lVal = 42;
  EXPECT_EQ(Call(8002, {number}, nullptr), S_OK);
  EXPECT_EQ(Call(8000, {}, nullptr), S_OK);
  EXPECT_EQ(Call(7999, {}, &result), DISP_E_MEMBERNOTFOUND);
  // The page is a child: its frame's top-level window hears it.
  EXPECT_EQ(Recipient::sReceived, (std::vector<std::wstring>{L"1225:second:1", L"1226:42:0", L"1224::0"}));

  ::VariantInit(&result);
  EXPECT_EQ(Call(DISPID_AMBIENT_DLCONTROL, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0x430);
  // The switch adds one bit to the flags and keeps the rest: 0x430 | 0x200 = 0x630.
  mPage->SetSiteSwitch(u'a');
  EXPECT_EQ(Call(DISPID_AMBIENT_DLCONTROL, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 0x630);
}

TEST_F(BrowserSiteTest, TheHostAnswersTheBrowserBySwitch) {
  ASSERT_NE(mPage, nullptr);
  ASSERT_NE(mPage->Site(), nullptr);
  ComPtr<IDocHostUIHandler> host;
  ASSERT_EQ(External()->QueryInterface(IID_IDocHostUIHandler, host.PutVoid()), S_OK);
  IDispatch* external = nullptr;
  EXPECT_EQ(host->GetExternal(&external), S_OK);
  EXPECT_EQ(external, External());

  MSG key = {};
  key.message = WM_KEYDOWN;
  for (WPARAM code : {WPARAM(VK_BACK), WPARAM(VK_LEFT), WPARAM(VK_RIGHT)}) {
    key.wParam = code;
    EXPECT_EQ(host->TranslateAccelerator(&key, nullptr, 0), S_OK) << code;
  }
  for (WPARAM code : {WPARAM(VK_TAB), WPARAM(VK_DELETE), WPARAM('A')}) {
    key.wParam = code;
    EXPECT_EQ(host->TranslateAccelerator(&key, nullptr, 0), S_FALSE) << code;
  }

  DOCHOSTUIINFO info = {};
  info.cbSize = sizeof(info);
  EXPECT_EQ(host->GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.dwFlags, DWORD(DOCHOSTUIFLAG_NO3DBORDER));
  EXPECT_EQ(host->ShowContextMenu(0, nullptr, nullptr, nullptr), S_FALSE);
  mPage->SetSiteSwitch(u's');
  mPage->SetSiteSwitch(u'c');
  EXPECT_EQ(host->GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.dwFlags, DWORD(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO));
  EXPECT_EQ(host->ShowContextMenu(0, nullptr, nullptr, nullptr), S_OK);

  ComPtr<IOleCommandTarget> commands;
  ASSERT_EQ(External()->QueryInterface(IID_IOleCommandTarget, commands.PutVoid()), S_OK);
  const GUID group = {0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};
  VARIANT out;
  ::VariantInit(&out);
  EXPECT_EQ(commands->Exec(&group, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, &out), S_OK);
  EXPECT_EQ(out.vt, VT_BOOL);
  EXPECT_EQ(out.boolVal, VARIANT_TRUE);
  EXPECT_EQ(commands->Exec(&group, OLECMDID_SHOWMESSAGE, 0, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
  mPage->SetSiteSwitch(u'm');
  EXPECT_EQ(commands->Exec(&group, OLECMDID_SHOWMESSAGE, 0, nullptr, nullptr), S_OK);
}
