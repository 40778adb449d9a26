#include "tools/mctool/ToolDownload.h"

#include "engine/common/String.h"
#include "engine/platform/WebRequest.h"

namespace Orvex {

namespace {
constexpr _dword kDownloadTimeout = 30000;
}  // namespace

std::string ToolDownloadResult::Reason() const {
  if (mTooLarge) return "larger than " + std::to_string(mMaxBytes) + " bytes, which the launcher refuses";
  if (mRefusal != WebRefusal::kNone) return std::string("refused: ") + WebRefusalAscii(mRefusal);
  if (mStatus != 0 && (mStatus < 200 || mStatus > 299)) return "HTTP status " + std::to_string(mStatus);
  if (mStatus == 0) return "no answer";
  return "the transfer broke off";
}

ToolDownloadResult DownloadToMemory(const std::u16string& url, NamedByteBuffer& buffer, _dword maxBytes) {
  ToolDownloadResult result;
  WebRequest request;
  request.mUrl = String(url.c_str());
  request.mTarget = &buffer;
  request.mTimeout = kDownloadTimeout;
  request.mMaxBytes = maxBytes;
  result.mOk = PerformRequest(&request);
  result.mStatus = request.mStatus;
  result.mMaxBytes = maxBytes;
  result.mTooLarge = request.mTooLarge;
  result.mRefusal = request.mRefusal;
  return result;
}

}  // namespace Orvex
