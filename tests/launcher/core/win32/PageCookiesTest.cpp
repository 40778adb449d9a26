#include "launcher/core/win32/PageCookies.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace Orvex {
namespace {

using SetCookie = DWORD(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, DWORD_PTR);

bool Has(const String& cookies, const char16_t* part) {
  return std::u16string(cookies.Str(), cookies.Length()).find(part) != std::u16string::npos;
}

// Wine's own library (measured: Wine 8.0 and 10.0) hands Secure cookies out for
// http addresses too; Windows' does not.
bool UnderWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// A cookie that an https page set with the Secure flag goes to https
// addresses of its host, the others to both; under Windows the Secure one
// never to an http address.
TEST(PageCookiesTest, SecureCookieOfAnHttpsPageGoesOnlyToHttpsAddresses) {
  HMODULE wininet = ::LoadLibraryW(L"wininet.dll");
  ASSERT_NE(wininet, nullptr);
  auto set = reinterpret_cast<SetCookie>(reinterpret_cast<void*>(::GetProcAddress(wininet, "InternetSetCookieExW")));
  ASSERT_NE(set, nullptr);
  const wchar_t* page = L"https://cookies.orvex.test/login";
  ASSERT_NE(set(page, L"session", L"secret; secure", 0, 0), 0u);
  ASSERT_NE(set(page, L"lang", L"zh", 0, 0), 0u);

  const String plain = PageCookies(u"http://cookies.orvex.test/serverinfo?sid=1");
  EXPECT_TRUE(Has(plain, u"lang=zh"));
  if (!UnderWine()) {
    EXPECT_FALSE(Has(plain, u"session=")) << "the Secure cookie went to an http address";
  }
  for (const char16_t* url : {u"https://cookies.orvex.test/serverinfo?sid=1", u"HTTPS://cookies.orvex.test/x"}) {
    const String secure = PageCookies(url);
    EXPECT_TRUE(Has(secure, u"session=secret"));
    EXPECT_TRUE(Has(secure, u"lang=zh"));
  }
  ::FreeLibrary(wininet);
}

}  // namespace
}  // namespace Orvex
