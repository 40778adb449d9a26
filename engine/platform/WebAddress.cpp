/*
 * Answers yes-or-no questions about URLs by letting libcurl parse each one into a short-lived
 * object that owns the parts. A URL that is null or fails to parse leaves scheme and host null, so
 * it matches no scheme. The checks then compare schemes and hosts without regard to case.
 */
#include "engine/platform/WebAddress.h"

#include <curl/curl.h>

#include <cstring>

#include "engine/platform/WebMemory.h"

namespace Orvex {
namespace {

// The parts of one parsed URL; empty parts when it cannot be parsed.
class ParsedUrl {
 public:
  explicit ParsedUrl(const _chara* url) : mHandle(Handle()), mScheme(_null), mHost(_null) {
    if (mHandle == _null || url == _null) return;
    // The flag lets schemes libcurl does not support parse as well; SchemeIs then sorts them out.
    if (curl_url_set(mHandle, CURLUPART_URL, url, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return;
    curl_url_get(mHandle, CURLUPART_SCHEME, &mScheme, 0);
    curl_url_get(mHandle, CURLUPART_HOST, &mHost, 0);
  }
  ~ParsedUrl() {
    curl_free(mScheme);
    curl_free(mHost);
    curl_url_cleanup(mHandle);
  }
  ParsedUrl(const ParsedUrl&) = delete;
  ParsedUrl& operator=(const ParsedUrl&) = delete;

  static CURLU* Handle() {
    InitializeCurl();
    return curl_url();
  }

  _bool SchemeIs(const _chara* scheme) const {
    return mScheme != _null && curl_strequal(mScheme, scheme) != 0;
  }
  _bool IsWeb() const { return SchemeIs("http") || SchemeIs("https"); }
  const _chara* Host() const { return mHost; }

 private:
  CURLU* mHandle;
  _chara* mScheme;
  _chara* mHost;
};

}  // namespace

_bool IsWebAddress(const _chara* url) { return ParsedUrl(url).IsWeb(); }

_bool CookieMayGo(const _chara* origin, const _chara* destination) {
  // Identical strings pass before any parsing, so even a URL that cannot be parsed matches itself.
  if (origin != _null && destination != _null && std::strcmp(origin, destination) == 0) return _true;
  ParsedUrl from(origin);
  ParsedUrl to(destination);
  if (!from.IsWeb() || !to.IsWeb() || from.Host() == _null || to.Host() == _null) return _false;
  if (curl_strequal(from.Host(), to.Host()) == 0) return _false;
  // Same host: http to https passes.
  return !(from.SchemeIs("https") && to.SchemeIs("http"));
}

_bool LeavesHttps(const _chara* from, const _chara* to) {
  // A target that cannot be parsed counts as leaving https; such a source does not.
  return ParsedUrl(from).SchemeIs("https") && !ParsedUrl(to).SchemeIs("https");
}

}  // namespace Orvex
