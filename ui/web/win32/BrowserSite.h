#pragma once

// The OLE container of the system's WebBrowser control for one page
// window: client site, in-place site and frame, document-host UI handler,
// the external object of the pages (also answering ambient properties),
// the event sink of DWebBrowserEvents2 and a command target. Events become
// messages WM_USER + dispatch id sent to the page window.

#include <windows.h>
#include <exdisp.h>

#include <string>
#include <vector>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/platform/win32/ComPtr.h"
#include "ui/web/PageParams.h"

namespace Orvex {

class BrowserSite {
 public:
  // Embeds a browser filling the window's client area; null (everything
  // made so far closed and released) on any failure.
  static BrowserSite* Create(HWND window);
  // Closes and releases the browser; the site is freed.
  static void Destroy(BrowserSite* site);
  // Whether the HTML document engine that the control draws pages with can
  // be made here; without it the control renders nothing.
  static _bool HasHtmlEngine();

  // 0, -5 (no WebBrowser interface) or -6 (no memory for the address).
  _long Navigate(StringPtr url);
  void Refresh();
  String LocationURL() const;
  _bool IsComplete() const;
  void Resize(_long width, _long height);
  // Offers a key-down to the in-place active object.
  void TranslateKey(const MSG& message);
  // Clears one switch: 's' scroll bars, 'a' ActiveX, 'm' message boxes,
  // 'c' context menu.
  void ClearSwitch(_char letter);
  _bool ActiveX() const;

  // The (name, value) pairs of the elements with the tag: the page's, then
  // its frames' (five per document) under the prefixes, in document order.
  std::vector<PageParam> ReadPageParams(const std::u16string& tag,
                                        const std::vector<std::u16string>& prefixes) const;

  IWebBrowser2* Browser() const;
  // The external object the pages reach (also the ambient properties).
  IDispatch* External();

 private:
  struct Parts;
  explicit BrowserSite(Parts* parts) : mParts(parts) {}
  ~BrowserSite();
  Parts* mParts;
};

}  // namespace Orvex
