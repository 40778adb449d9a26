#include "launcher/delivery/GameParameters.h"

#include "engine/common/Print.h"
#include "launcher/delivery/UrlPrefixes.h"

namespace Orvex {

namespace {

// A decimal number of megabytes; anything else counts as none.
_long SizeOf(const String& text) {
  _long size = 0;
  for (_dword i = 0; i < text.Length(); ++i) {
    const _char c = text[i];
    if (c < u'0' || c > u'9' || size > 100000000) return 0;
    size = size * 10 + (c - u'0');
  }
  return size;
}

}  // namespace

ParameterRead ReadGameParameters(ParameterPage& page, _dword now, _dword timeout, const Array<String>& frameURLs,
                                 _dword& waitStart, GameParameters& found) {
  const std::vector<PageParameter> params = page.Params();
  if (params.size() <= 1) {
    // The clock's 0 means "not waiting": a wait never starts at 0.
    if (waitStart == 0) waitStart = now != 0 ? now : 1;
    // Read as signed: the stand-in 1 for a start at 0 is never "long ago".
    const _long elapsed = _long(now - waitStart);
    if (elapsed <= _long(timeout)) return ParameterRead::kWaiting;
    waitStart = 0;
    const String url = page.URL();
    PrintTrace(u"[MC] Timeout of getting game param, refresh %ls", url.Str());
    if (StartsWithAny(url, frameURLs)) return ParameterRead::kFrameTimeout;
    page.Reload();
    return ParameterRead::kReloaded;
  }
  GameParameters read;
  for (const PageParameter& param : params) {
    if (param.mName == u"libmd5") {
      read.mLoaderMD5 = param.mValue;
    } else if (param.mName == u"liburl") {
      read.mLoaderURL = param.mValue;
    } else if (param.mName == u"size") {
      read.mSizeMB = SizeOf(param.mValue);
    }
    if (param.mName.StartsWith(u"param")) read.mLoaderParams.push_back(param);
  }
  if (read.mLoaderMD5.IsEmpty() || read.mLoaderURL.IsEmpty()) return ParameterRead::kIncomplete;
  found = std::move(read);
  waitStart = 0;
  return ParameterRead::kFound;
}

}  // namespace Orvex
