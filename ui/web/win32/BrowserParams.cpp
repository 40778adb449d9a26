// The parameter elements of the page the control shows: the page's
// document, then up to five frames per document, a frame refused across
// domains reached through its window's service provider. Elements of
// frames outside the allowed prefixes are not read.

#include <mshtml.h>
#include <servprov.h>

#include "engine/common/Print.h"
#include "engine/platform/win32/WideText.h"
#include "ui/web/win32/BrowserSite.h"

namespace Orvex {

namespace {

constexpr long kFramesPerDocument = 5;
// The top document is depth 0, and documents at depth 3 are read without their own frames. With
// five frames each, that is at most 5 + 25 + 125 = 155 frames.
constexpr int kFrameDepth = 3;

std::u16string Trimmed(const wchar_t* text, UINT length) {
  std::u16string value(EngineText(text), length);
  size_t begin = value.find_first_not_of(u" \t");
  // Text of blanks only ends here, since substr would throw on npos.
  if (begin == std::u16string::npos) return std::u16string();
  size_t end = value.find_last_not_of(u" \t");
  // The limit applies after trimming, as for pages read through PageMarkup.
  return value.substr(begin, end - begin + 1).substr(0, kPageParamUnits);
}

// An attribute as text; false when the element has none as a string.
_bool TextAttribute(IHTMLElement* element, const wchar_t* name, std::u16string& value) {
  VARIANT attribute;
  ::VariantInit(&attribute);
  BSTR key = ::SysAllocString(name);
  HRESULT result = element->getAttribute(key, 0, &attribute);
  ::SysFreeString(key);
  // getAttribute can succeed for a missing attribute and hand back a null variant, so the type
  // decides, not the result alone.
  _bool found = SUCCEEDED(result) && attribute.vt == VT_BSTR && attribute.bstrVal != nullptr;
  // The string belongs to the variant, so it has to be copied before the variant is cleared.
  if (found) value = Trimmed(attribute.bstrVal, ::SysStringLen(attribute.bstrVal));
  ::VariantClear(&attribute);
  return found;
}

void ReadElements(IHTMLDocument2* document, const std::u16string& tag, std::vector<PageParam>& params) {
  ComPtr<IHTMLDocument3> elements;
  if (FAILED(document->QueryInterface(IID_IHTMLDocument3, elements.PutVoid()))) return;
  BSTR name = ::SysAllocString(Wide(tag.c_str()));
  ComPtr<IHTMLElementCollection> found;
  HRESULT result = elements->getElementsByTagName(name, found.Put());
  ::SysFreeString(name);
  long count = 0;
  // Any failure here leaves params as it was; a page without such elements is not an error.
  if (FAILED(result) || !found || FAILED(found->get_length(&count))) return;
  for (long i = 0; i < count; ++i) {
    VARIANT index;
    ::VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = i;
    ComPtr<IDispatch> item;
    // An item that cannot be had is skipped, and the elements after it are still read.
    if (FAILED(found->item(index, index, item.Put())) || !item) continue;
    ComPtr<IHTMLElement> element;
    if (FAILED(item.As(IID_IHTMLElement, element))) continue;
    // Made anew for each element, so a name read before a missing value cannot leak into the next
    // pair.
    PageParam param;
    if (TextAttribute(element.Get(), L"name", param.mName) && TextAttribute(element.Get(), L"value", param.mValue)) {
      params.push_back(param);
    }
  }
}

// A frame's document, also across domains.
_bool FrameDocument(IDispatch* frame, ComPtr<IHTMLDocument2>& document) {
  ComPtr<IHTMLWindow2> window;
  if (FAILED(frame->QueryInterface(IID_IHTMLWindow2, window.PutVoid()))) return _false;
  // The direct way fails for a frame of another domain. The window's service provider then leads
  // to the frame's own browser object, whose document is not refused.
  if (SUCCEEDED(window->get_document(document.Put())) && document) return _true;
  ComPtr<IServiceProvider> services;
  ComPtr<IWebBrowser2> browser;
  ComPtr<IDispatch> dispatch;
  if (FAILED(window.As(IID_IServiceProvider, services)) ||
      FAILED(services->QueryService(IID_IWebBrowserApp, IID_IWebBrowser2, browser.PutVoid())) ||
      FAILED(browser->get_Document(dispatch.Put())) || !dispatch) {
    return _false;
  }
  return SUCCEEDED(dispatch.As(IID_IHTMLDocument2, document));
}

// Returns an empty address on failure. That matches no prefix, so a frame whose address cannot be
// read is refused.
std::u16string DocumentAddress(IHTMLDocument2* document) {
  BSTR url = nullptr;
  if (FAILED(document->get_URL(&url)) || url == nullptr) return std::u16string();
  std::u16string address(EngineText(url), ::SysStringLen(url));
  ::SysFreeString(url);
  return address;
}

// Reads a document, then its frames depth first, so a document's pairs come before those of its
// frames.
void ReadDocument(IHTMLDocument2* document, const std::u16string& tag, const std::vector<std::u16string>& prefixes,
                  int depth, std::vector<PageParam>& params) {
  // The top document is not checked. A refused frame returns before its own frames are visited, so
  // an allowed frame nested inside it is not read either.
  if (depth > 0) {
    std::u16string address = DocumentAddress(document);
    if (!IsAllowedFrameAddress(address, prefixes)) {
      PrintTrace(u"[MC] Page params refused from frame: %ls", address.c_str());
      return;
    }
  }
  ReadElements(document, tag, params);
  if (depth >= kFrameDepth) return;
  ComPtr<IHTMLFramesCollection2> frames;
  long count = 0;
  if (FAILED(document->get_frames(frames.Put())) || !frames || FAILED(frames->get_length(&count))) return;
  for (long i = 0; i < count && i < kFramesPerDocument; ++i) {
    VARIANT index;
    VARIANT result;
    ::VariantInit(&index);
    ::VariantInit(&result);
    index.vt = VT_I4;
    index.lVal = i;
    if (FAILED(frames->item(&index, &result)) || result.vt != VT_DISPATCH || result.pdispVal == nullptr) {
      ::VariantClear(&result);
      // One frame that cannot be reached does not stop the others, but it still uses up one of the
      // five places.
      continue;
    }
    ComPtr<IHTMLDocument2> frameDocument;
    if (FrameDocument(result.pdispVal, frameDocument)) {
      // The variant holds the reference to the frame, so it is cleared only after the recursion.
      ReadDocument(frameDocument.Get(), tag, prefixes, depth + 1, params);
    }
    ::VariantClear(&result);
  }
}

}  // namespace

// Returns an empty list when there is no browser, no document yet, or a document that is not HTML.
std::vector<PageParam> BrowserSite::ReadPageParams(const std::u16string& tag,
                                                   const std::vector<std::u16string>& prefixes) const {
  std::vector<PageParam> params;
  ComPtr<IDispatch> dispatch;
  ComPtr<IHTMLDocument2> document;
  IWebBrowser2* browser = Browser();
  if (browser == nullptr || FAILED(browser->get_Document(dispatch.Put())) || !dispatch ||
      FAILED(dispatch.As(IID_IHTMLDocument2, document))) {
    return params;
  }
  ReadDocument(document.Get(), tag, prefixes, 0, params);
  return params;
}

}  // namespace Orvex
