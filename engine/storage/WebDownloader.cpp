#include "engine/storage/WebDownloader.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/ProgressCell.h"
#include "engine/platform/WebDownload.h"

namespace Orvex {
namespace {

struct RangeDelivery {
  WebDownloader* mDownloader;
  DownloadRequest* mRequest;
};

void DeliverBlock(const void* data, _dword bytes, _dword delivered, void* user1, void*) {
  RangeDelivery& delivery = *static_cast<RangeDelivery*>(user1);
  delivery.mDownloader->OnData(*delivery.mRequest, data, bytes, delivered);
}

_bool IsGoodStatus(_long status) { return status >= 200 && status <= 299; }

}  // namespace

void WebDownloader::SplitBase(StringPtr url, String& base, _long& offset) {
  base = url.Str();
  offset = -1;
  const _long mark = base.IndexOf(u'?');
  if (mark >= 0) {
    _long value = 0;
    // Too large an offset stays at the largest: the source then holds
    // nothing of the package, rather than some wrapped place.
    for (const _char* c = base.Str() + mark + 1; *c >= u'0' && *c <= u'9'; ++c) {
      value = value > (kLargestOffset - (*c - u'0')) / 10 ? kLargestOffset : value * 10 + (*c - u'0');
    }
    offset = value;
    base = base.SubString(0, _dword(mark));
  }
  while (!base.IsEmpty()) {
    const _char last = base.Str()[base.Length() - 1];
    if (last != u'\\' && last != u'/' && last != u'?') break;
    base.Remove(base.Length() - 1, 1);
  }
}

WebDownloader::WebDownloader(ResourceLock* lock, StringPtr url, _dword id, WebConnection connection)
    : Downloader(lock, u"", id), mConnection(connection) {
  String base;
  SplitBase(url, base, mBaseOffset);
  SetName(base);
  if (mConnection == _null) {
    mConnection = CreateConnection();
    mOwnsConnection = _true;
  }
  if (mConnection != _null) SetAbortWorker(mConnection, &mWorker);
}

WebDownloader::~WebDownloader() {
  // Must come before the release, so that the worker is stopped before its connection goes away.
  Shutdown();
  if (mOwnsConnection) ReleaseConnection(mConnection);
}

_bool WebDownloader::Download(DownloadRequest& request) {
  if (mConnection == _null) return _false;
  ProgressCell progress;
  if (mBaseOffset < 0) {
    const String url = GetName().IsEmpty() ? request.mName : StringFormatter::Format(u"%ls/%ls", GetName().Str(), request.mName.Str());
    // The rest of a cut resource, unless the server showed it sends no
    // ranges: then it comes whole again.
    const _dword resume = mRangesIgnored ? 0 : request.mResume;
    request.mResume = resume;
    NamedByteBuffer body;
    WebAnswer answer;
    DownloadToBuffer(url, &body, kWholeTimeoutMs, resume, -1, mConnection, request.mText, &progress, 0, &answer);
    if (answer.mRangeIgnored) mRangesIgnored = _true;
    if (!progress.IsComplete()) {
      // A failed answer is never data; the bytes of a cut one (a 2xx body
      // that stopped) are, and stay with the resource.
      request.mCut = _true;
      if (IsGoodStatus(answer.mStatus) && body.Size() != 0) OnData(request, body.Data(), body.Size(), resume);
      return _false;
    }
    OnData(request, body.Data(), body.Size(), resume);
    return _true;
  }
  if (!request.IsRange()) {
    PrintTraceAndError(u"[DL] Can not download unknown file : %ls", request.mName.Str());
    return _false;
  }
  if (request.mEnd <= request.mStart) return _false;
  RangeDelivery delivery{this, &request};
  // The bytes of a cut answer are delivered as they come: they stay, and
  // only the rest is asked for again.
  WebAnswer answer;
  DownloadToCallback(GetName(), DeliverBlock, &delivery, _null, kRangeTimeoutMs, &progress,
                     request.mStart + mBaseOffset, request.mEnd + mBaseOffset, mConnection, request.mText, &answer);
  // A 416 that names the file's size: the package ends there here.
  if (answer.mUnsatisfiedSize >= 0) {
    request.mSourceSize = answer.mUnsatisfiedSize > mBaseOffset ? answer.mUnsatisfiedSize - mBaseOffset : 0;
  }
  return progress.IsComplete();
}

}  // namespace Orvex
