#include "launcher/core/win32/PageCookies.h"

#include <windows.h>

#include <vector>

#include "engine/common/Print.h"
#include "engine/platform/win32/WideText.h"
#include "launcher/delivery/ServerDataRequest.h"

namespace Orvex {

namespace {

const DWORD kHttpOnly = 0x00002000;  // INTERNET_COOKIE_HTTPONLY
using GetCookie = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, LPWSTR, LPDWORD, DWORD, LPVOID);

// The browser's library is needed only here: loaded on first use.
GetCookie CookieFunction() {
  static GetCookie sFunction = [] {
    HMODULE module = ::LoadLibraryW(L"wininet.dll");
    return module != nullptr ? reinterpret_cast<GetCookie>(reinterpret_cast<void*>(::GetProcAddress(module, "InternetGetCookieExW")))
                             : nullptr;
  }();
  return sFunction;
}

// "https:" at the start, without regard to case.
_bool IsHttps(const String& url) {
  static const _char kScheme[] = u"https:";
  if (url.Length() < 6) return _false;
  for (int i = 0; i < 6; ++i) {
    _char c = url.Str()[i];
    if (c >= u'A' && c <= u'Z') c = _char(c - u'A' + u'a');
    if (c != kScheme[i]) return _false;
  }
  return _true;
}

}  // namespace

String PageCookies(const String& url) {
  const String host = UrlHost(url);
  GetCookie get = CookieFunction();
  if (host.IsEmpty() || get == nullptr) return String();
  // The address's own scheme: a cookie set with the Secure flag comes
  // only for an https address.
  String address(IsHttps(url) ? u"https://" : u"http://");
  address += host;
  std::vector<wchar_t> text(1024, L'\0');
  DWORD size = DWORD(text.size());
  if (!get(Wide(address.Str()), nullptr, text.data(), &size, kHttpOnly, nullptr)) {
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return String();
    // Grown once, to what the first call asked for (in characters).
    text.assign(size + 1, L'\0');
    size = DWORD(text.size());
    if (!get(Wide(address.Str()), nullptr, text.data(), &size, kHttpOnly, nullptr)) return String();
  }
  const String cookie(reinterpret_cast<const _char*>(text.data()));
  // The cookies are the player's: only their host and size are logged.
  PrintTrace(u"[MC] Got cookie of %ls: %d units", host.Str(), _long(cookie.Length()));
  return cookie;
}

}  // namespace Orvex
