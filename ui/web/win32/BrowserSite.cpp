/*
 * Embeds the WebBrowser control in a window and answers the control's calls to its host.
 * BrowserSite::Create makes a Parts object, activates the control with Parts as its site and
 * connects the event sink; the other BrowserSite methods work through the interfaces Parts holds.
 * In the other direction, chosen browser events become window messages and script calls on the
 * external object go to InvokeBridge. ClearSwitch changes flags that Parts consults when the
 * control asks. Parts::Close must run before Parts is deleted, as the control holds plain pointers
 * to it.
 */
#include "ui/web/win32/BrowserSite.h"

#include <docobj.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <oleidl.h>

#include "engine/common/Print.h"
#include "engine/platform/win32/WideText.h"
#include "ui/web/PageBridge.h"
#include "ui/web/win32/PageRecipient.h"

namespace Orvex {

namespace {

constexpr DWORD kLocationUnits = 1024;
// The document host's command group (script errors, message boxes); the
// import library does not carry it.
const GUID kDocHostCommandGroup = {0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

// The browser events that become page-window messages.
_bool IsForwardedEvent(DISPID id) {
  return id == DISPID_BEFORENAVIGATE2 || id == DISPID_NAVIGATECOMPLETE2 || id == DISPID_DOCUMENTCOMPLETE ||
         id == DISPID_NAVIGATEERROR || id == 290;
}

}  // namespace

// The host side of the embedding. Its lifetime is the page's: references
// counted by the browser change nothing.
struct BrowserSite::Parts : public IOleClientSite,
                            public IOleInPlaceSite,
                            public IOleInPlaceFrame,
                            public IDocHostUIHandler,
                            public IDispatch,
                            public IOleCommandTarget {
  // The DWebBrowserEvents2 sink: a dispatch interface of its own.
  struct EventSink : public IDispatch {
    // Stores only a reference. The sink is a member of Parts, so the two live equally long.
    explicit EventSink(Parts& parts) : mParts(parts) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
      if (out == nullptr) return E_POINTER;
      // Events need a separate IDispatch because the one of Parts answers as the external object,
      // and the event ids would be taken for its members.
      if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
        *out = static_cast<IDispatch*>(this);
        return S_OK;
      }
      *out = nullptr;
      return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
      if (count != nullptr) *count = 0;
      return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // The message number is WM_USER plus the event id, so DISPID_DOCUMENTCOMPLETE (259) arrives as
    // WM_USER + 259. SendMessageW returns after the window has handled it, so the browser waits
    // meanwhile. The event's arguments are not passed on, and other events are accepted and
    // dropped.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
      if (IsForwardedEvent(id) && mParts.mWindow != nullptr) {
        ::SendMessageW(mParts.mWindow, WM_USER + static_cast<UINT>(id), 0, 0);
      }
      return S_OK;
    }
    Parts& mParts;
  };

  // The sink may take *this while Parts is still being built, because its constructor only stores
  // the reference.
  explicit Parts(HWND window) : mWindow(window), mSink(*this) {}
  virtual ~Parts() = default;

  // IUnknown: every interface of the site.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IUnknown is inherited along several paths, so the cast has to name one base. It must be the
    // same one each time, as COM compares IUnknown pointers to tell objects apart.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else if (iid == IID_IDocHostUIHandler) {
      *out = static_cast<IDocHostUIHandler*>(this);
    } else if (iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
    } else if (iid == IID_IOleCommandTarget) {
      *out = static_cast<IOleCommandTarget*>(this);
    } else if (iid == DIID_DWebBrowserEvents2) {
      *out = static_cast<IDispatch*>(&mSink);
    }
    // No AddRef goes with the pointer handed out, since the count is fixed.
    return *out != nullptr ? S_OK : E_NOINTERFACE;
  }
  // The constant count means Release never deletes. Parts is deleted in two places only: the
  // failure path of Create and the destructor of BrowserSite.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (site and frame)
  STDMETHODIMP GetWindow(HWND* out) override {
    // One body serves both IOleInPlaceSite and IOleInPlaceFrame, so the control sees the same
    // window as its parent and as its frame.
    if (out == nullptr) return E_POINTER;
    *out = mWindow;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  // Offers this object as the frame and no separate document window. Position and clip are both
  // the whole client area, so the control fills the window when it is activated.
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame != nullptr) *frame = static_cast<IOleInPlaceFrame*>(this);
    if (document != nullptr) *document = nullptr;
    RECT client;
    ::GetClientRect(mWindow, &client);
    if (position != nullptr) *position = client;
    if (clip != nullptr) *clip = client;
    if (info != nullptr) {
      info->fMDIApp = FALSE;
      info->hwndFrame = mWindow;
      // No accelerator table is offered; keys reach the control through TranslateKey instead.
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  // Grants the control whatever rectangle it asks for, using the same one for clipping.
  STDMETHODIMP OnPosRectChange(LPCRECT position) override {
    ComPtr<IOleInPlaceObject> inPlace;
    if (position != nullptr && mObject && SUCCEEDED(mObject.As(IID_IOleInPlaceObject, inPlace))) {
      inPlace->SetObjectRects(position, position);
    }
    return S_OK;
  }

  // IOleInPlaceUIWindow and IOleInPlaceFrame
  STDMETHODIMP GetBorder(LPRECT) override { return E_NOTIMPL; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return E_NOTIMPL; }

  // IDocHostUIHandler
  STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override {
    // S_OK tells the browser that the host has dealt with the menu, so none appears. S_FALSE lets
    // it show its own.
    return mContextMenu ? S_FALSE : S_OK;
  }
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override {
    if (info == nullptr) return E_POINTER;
    // The flag is read when the control asks for it, so clearing the scroll bar switch does not by
    // itself alter a page already shown.
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | (mScrollBars ? 0 : DOCHOSTUIFLAG_SCROLL_NO);
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
  }
  STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                      IOleInPlaceUIWindow*) override {
    return S_OK;
  }
  STDMETHODIMP HideUI() override { return S_OK; }
  STDMETHODIMP UpdateUI() override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG message, const GUID*, DWORD) override {
    // Backspace, Left and Right never reach the browser: no navigation by key.
    if (message != nullptr && message->message == WM_KEYDOWN &&
        (message->wParam == VK_BACK || message->wParam == VK_LEFT || message->wParam == VK_RIGHT)) {
      return S_OK;
    }
    // S_FALSE leaves the key to the browser's normal handling.
    return S_FALSE;
  }
  STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD) override {
    if (key != nullptr) *key = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }
  // What a script sees as window.external: its member names arrive at GetIDsOfNames and its calls
  // at Invoke.
  STDMETHODIMP GetExternal(IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    *out = static_cast<IDispatch*>(this);
    return S_OK;
  }
  STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR* out) override {
    if (out != nullptr) *out = nullptr;
    // S_FALSE with no new address means the address is used unchanged.
    return S_FALSE;
  }
  STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** out) override {
    if (out != nullptr) *out = nullptr;
    return S_FALSE;
  }

  // IDispatch: the external object, also the ambient properties.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    // Only the first name is the member. The rest would be names of arguments, which this object
    // does not have.
    for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    ids[0] = BridgeDispatchId(EngineText(names[0]));
    return ids[0] == kBridgeUnknownName ? DISP_E_UNKNOWNNAME : S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    // The member's text is the last argument in script order: the first entry.
    VARIANT text;
    ::VariantInit(&text);
    // Three cases reach InvokeBridge: null when the call has no argument, the converted text (a
    // number becomes its digits), and an empty string when the argument cannot be turned into
    // text.
    const _char* argument = nullptr;
    if (parameters != nullptr && parameters->cArgs > 0 &&
        SUCCEEDED(::VariantChangeType(&text, &parameters->rgvarg[0], 0, VT_BSTR)) && text.bstrVal != nullptr) {
      argument = EngineText(text.bstrVal);
    } else if (parameters != nullptr && parameters->cArgs > 0) {
      argument = u"";
    }
    PageRecipient recipient(mWindow);
    _long value = 0;
    // argument points into the text variant, so the variant is cleared only after this call.
    // Passing result != nullptr tells the bridge whether the caller wants a value.
    BridgeOutcome outcome = InvokeBridge(id, argument, result != nullptr, mActiveX, recipient, &value);
    ::VariantClear(&text);
    if (outcome == BridgeOutcome::kUnexpected) return E_UNEXPECTED;
    if (outcome == BridgeOutcome::kNotMember) return DISP_E_MEMBERNOTFOUND;
    // Only these two ids produce a value; for other members the caller's result is left untouched.
    // It is initialised rather than cleared, since its old content is not ours to free.
    if (result != nullptr && id == kBridgeIsMc) {
      ::VariantInit(result);
      result->vt = VT_BOOL;
      result->boolVal = VARIANT_TRUE;
    } else if (result != nullptr && id == kAmbientDownloadControl) {
      ::VariantInit(result);
      result->vt = VT_I4;
      result->lVal = value;
    }
    return S_OK;
  }

  // IOleCommandTarget
  STDMETHODIMP QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) override { return OLECMDERR_E_UNKNOWNGROUP; }
  STDMETHODIMP Exec(const GUID* group, DWORD command, DWORD, VARIANT*, VARIANT* out) override {
    if (group == nullptr || *group != kDocHostCommandGroup) return OLECMDERR_E_UNKNOWNGROUP;
    if (command == OLECMDID_SHOWSCRIPTERROR) {
      // Keep running the page's scripts, without a dialog.
      if (out != nullptr) {
        ::VariantInit(out);
        out->vt = VT_BOOL;
        out->boolVal = VARIANT_TRUE;
      }
      return S_OK;
    }
    // S_OK claims the message was shown, so the browser stays silent. The error code makes it show
    // its own box.
    if (command == OLECMDID_SHOWMESSAGE) return mMessageBoxes ? OLECMDERR_E_NOTSUPPORTED : S_OK;
    return OLECMDERR_E_NOTSUPPORTED;
  }

  // Closes and releases everything made so far.
  void Close() {
    // The sink is disconnected first, so no event reaches the window during the shutdown. A cookie
    // of 0 means Advise never succeeded.
    if (mEvents && mCookie != 0) mEvents->Unadvise(mCookie);
    mEvents.Reset();
    mActive.Reset();
    mBrowser.Reset();
    if (mObject) {
      // The site is taken away only after closing, because the control may still call it while it
      // closes. Each step tests its pointer, so this also works on a half-built object.
      mObject->Close(OLECLOSE_NOSAVE);
      mObject->SetClientSite(nullptr);
    }
    mObject.Reset();
  }

  // The window belongs to the caller; nothing here destroys it.
  HWND mWindow;
  EventSink mSink;
  ComPtr<IOleObject> mObject;
  ComPtr<IWebBrowser2> mBrowser;
  // Optional: without it TranslateKey does nothing.
  ComPtr<IOleInPlaceActiveObject> mActive;
  ComPtr<IConnectionPoint> mEvents;
  DWORD mCookie = 0;
  // The four switches start on, and ClearSwitch can only turn them off.
  _bool mScrollBars = _true;
  _bool mActiveX = _true;
  _bool mMessageBoxes = _true;
  _bool mContextMenu = _true;
};

// Fetches only the class factory and creates no document, so this is a cheap test of whether the
// engine can be loaded. COM must already be initialised on the calling thread, or the answer is
// false.
_bool BrowserSite::HasHtmlEngine() {
  // The HTML document class, {25336920-03F9-11CF-8FD0-00AA00686F13}.
  static const CLSID kHtmlDocument = {0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};
  ComPtr<IClassFactory> factory;
  return SUCCEEDED(
      ::CoGetClassObject(kHtmlDocument, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()));
}

// Returns null on failure, with the failing step logged. OLE must be initialised on the calling
// thread.
BrowserSite* BrowserSite::Create(HWND window) {
  Parts* parts = new Parts(window);
  // Frees parts, so each use has to return at once and not touch it again.
  auto fail = [&](const _char* step, HRESULT result) -> BrowserSite* {
    PrintTraceAndError(u"[MC] WebBrowser control not embedded (%ls): 0x%.8x", step, static_cast<_dword>(result));
    parts->Close();
    delete parts;
    return nullptr;
  };
  ComPtr<IClassFactory> factory;
  HRESULT result = ::CoGetClassObject(CLSID_WebBrowser, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, nullptr,
                                      IID_IClassFactory, factory.PutVoid());
  if (FAILED(result)) return fail(u"class object", result);
  result = factory->CreateInstance(nullptr, IID_IOleObject, parts->mObject.PutVoid());
  if (FAILED(result)) return fail(u"instance", result);
  // The site is set before activation because the control asks it for the window, the frame and
  // the ambient properties while it is being shown.
  result = parts->mObject->SetClientSite(static_cast<IOleClientSite*>(parts));
  if (FAILED(result)) return fail(u"client site", result);
  parts->mObject->SetHostNames(L"My Host Name", nullptr);
  result = ::OleSetContainedObject(parts->mObject.Get(), TRUE);
  if (FAILED(result)) return fail(u"contained", result);
  RECT client;
  ::GetClientRect(window, &client);
  // Activation calls back into Parts, for example GetWindowContext, before it returns, so mWindow
  // has to be valid by now.
  result = parts->mObject->DoVerb(OLEIVERB_SHOW, nullptr, static_cast<IOleClientSite*>(parts), 0, window, &client);
  if (FAILED(result)) return fail(u"in-place activation", result);
  result = parts->mObject.As(IID_IWebBrowser2, parts->mBrowser);
  if (FAILED(result)) return fail(u"IWebBrowser2", result);
  parts->mBrowser->put_Left(0);
  parts->mBrowser->put_Top(0);
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  parts->mBrowser->put_Width(client.right);
  parts->mBrowser->put_Height(client.bottom);
  ComPtr<IConnectionPointContainer> points;
  result = parts->mObject.As(IID_IConnectionPointContainer, points);
  // Each step runs only if the one before succeeded, so the single test below covers a missing
  // container, a missing connection point and a failed Advise.
  if (SUCCEEDED(result)) result = points->FindConnectionPoint(DIID_DWebBrowserEvents2, parts->mEvents.Put());
  if (SUCCEEDED(result)) result = parts->mEvents->Advise(static_cast<IDispatch*>(&parts->mSink), &parts->mCookie);
  if (FAILED(result)) return fail(u"events", result);
  // The result is not tested, as the browser is usable without this interface.
  parts->mObject.As(IID_IOleInPlaceActiveObject, parts->mActive);
  // From here the BrowserSite owns parts and deletes it in its destructor.
  return new BrowserSite(parts);
}

void BrowserSite::Destroy(BrowserSite* site) { delete site; }

BrowserSite::~BrowserSite() {
  // Close has to come first: until it has run, the control and its connection point still hold
  // pointers into Parts.
  mParts->Close();
  delete mParts;
}

// Returns -5 without a browser, -6 when the address string cannot be allocated, and 0 once the
// address has been handed over. 0 does not mean the page has loaded; IsComplete tells that.
_long BrowserSite::Navigate(StringPtr url) {
  if (!mParts->mBrowser) return -5;
  VARIANT address;
  ::VariantInit(&address);
  address.vt = VT_BSTR;
  address.bstrVal = ::SysAllocString(Wide(url.Str()));
  if (address.bstrVal == nullptr) return -6;
  // Stands for the optional flags, target frame, post data and headers, none of which are used.
  VARIANT empty;
  ::VariantInit(&empty);
  mParts->mBrowser->Navigate2(&address, &empty, &empty, &empty, &empty);
  ::VariantClear(&address);
  return 0;
}

void BrowserSite::Refresh() {
  if (!mParts->mBrowser) return;
  mParts->mBrowser->Refresh();
  mParts->mBrowser->Stop();
}

String BrowserSite::LocationURL() const {
  BSTR location = nullptr;
  if (!mParts->mBrowser || FAILED(mParts->mBrowser->get_LocationURL(&location)) || location == nullptr) {
    return String();
  }
  // Uses the length stored in the BSTR and cuts at kLocationUnits, so an address of 1500 units
  // comes back as its first 1024.
  String url(EngineText(location), ::SysStringLen(location) < kLocationUnits ? ::SysStringLen(location) : kLocationUnits);
  ::SysFreeString(location);
  return url;
}

// Also false when the state cannot be read, so a caller polling this simply keeps waiting.
_bool BrowserSite::IsComplete() const {
  READYSTATE state = READYSTATE_UNINITIALIZED;
  return mParts->mBrowser && SUCCEEDED(mParts->mBrowser->get_ReadyState(&state)) && state == READYSTATE_COMPLETE;
}

// Changes the size only; the position stays at the 0,0 set in Create.
void BrowserSite::Resize(_long width, _long height) {
  if (!mParts->mBrowser) return;
  mParts->mBrowser->put_Width(width);
  mParts->mBrowser->put_Height(height);
}

void BrowserSite::TranslateKey(const MSG& message) {
  if (!mParts->mActive) return;
  // TranslateAccelerator takes a writable message, so it gets a copy. The control may in turn ask
  // the host's own TranslateAccelerator, which holds back Backspace, Left and Right.
  MSG copy = message;
  mParts->mActive->TranslateAccelerator(&copy);
}

// Letters are matched in lower case only, and unknown ones are ignored.
void BrowserSite::ClearSwitch(_char letter) {
  switch (letter) {
    case u's': mParts->mScrollBars = _false; break;
    case u'a': mParts->mActiveX = _false; break;
    case u'm': mParts->mMessageBoxes = _false; break;
    case u'c': mParts->mContextMenu = _false; break;
    default: break;
  }
}

_bool BrowserSite::ActiveX() const { return mParts->mActiveX; }
// The pointer is borrowed: the site keeps its own reference, so callers must not release it or use
// it after Destroy.
IWebBrowser2* BrowserSite::Browser() const { return mParts->mBrowser.Get(); }
// The same object GetExternal gives to scripts, valid only as long as the site.
IDispatch* BrowserSite::External() { return static_cast<IDispatch*>(mParts); }

}  // namespace Orvex
