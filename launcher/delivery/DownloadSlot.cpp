#include "launcher/delivery/DownloadSlot.h"

#include "engine/common/Print.h"
#include "engine/common/StringEncoding.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WebDownload.h"
#include "engine/platform/WholeFile.h"
#include "engine/platform/WorkerThread.h"
#include "engine/storage/Compression.h"
#include "launcher/delivery/LoaderTrust.h"
#include "launcher/delivery/ServerDataRequest.h"

namespace Orvex {

void DownloadSlot::Stop() {
  if (mDownload == nullptr) return;
  mDownload->Stop();
  delete mDownload;
  mDownload = nullptr;
}

void DownloadSlot::Refuse(_long kind) {
  const _char* text = kind == _SLOT_SERVER_DATA ? u"Server data refused, contact"
                      : kind == _SLOT_UPGRADE   ? u"Launcher upgrade refused, contact"
                                                : u"Plugin download refused, contact";
  mRefused = _true;
  mErrorText = RefusalText(text, mSupport);
  PrintTraceAndError(u"[MC] %ls", mErrorText.Str());
}

void DownloadSlot::Start(const String& url, const String& cookie, _long kind, _dword maxBytes) {
  Stop();
  mRefused = _false;
  mErrorText = u"";
  mProgress.Exchange(0.0f);
  mStallStart = 0;
  mBuffer.Release();
  mKind = kind;
  mDownload = DownloadToBuffer(url, &mBuffer, kWebAsynchronous, 0, -1, WebConnection(), cookie, &mProgress,
                               maxBytes);
  if (mDownload == nullptr) PrintTraceAndError(u"[MC] Download not started: %ls", url.Str());
}

void DownloadSlot::StartServerData(const ServerDataRequest& request, const String& pageURL, const String& cookie) {
  if (request.mUrlTemplate.IsEmpty()) return;
  const String url = ServerDataURL(request.mUrlTemplate, request.mParamName, request.mAltParamName, pageURL,
                                   request.mSignTemplate);
  mTargetFile = u"";
  PrintTrace(u"[MC] Start download server info from %ls", url.Str());
  Start(url, cookie, _SLOT_SERVER_DATA, kMaxServerDataBytes);
}

void DownloadSlot::StartFileDownload(const String& url, const String& file) {
  if (url.IsEmpty()) return;
  // A copy from an earlier run is never trusted to be current: it goes,
  // so that nothing stale is started while the new one downloads.
  if (FileExists(file)) {
    PrintTrace(u"[MC] Plugin file exists %ls", file.Str());
    RemoveFile(file);
  }
  mTargetFile = file;
  PrintTrace(u"[MC] Start download plugin from %ls", url.Str());
  Start(url, u"", _SLOT_PLUGIN);
}

void DownloadSlot::StartReport(const String& url) {
  if (url.IsEmpty()) return;
  PrintTrace(u"[MC] Report to url %ls", url.Str());
  NamedByteBuffer reply;
  // A progress of its own keeps this request out of what Progress and Poll read. The call is
  // synchronous, so the local buffer and progress outlive it.
  ProgressCell progress;
  DownloadToBuffer(url, &reply, kSynchronousMilliseconds, 0, -1, WebConnection(), u"", &progress);
}

String DownloadSlot::FetchText(const String& url) {
  if (url.IsEmpty()) return String();
  mBuffer.Release();
  mRefused = _false;
  mErrorText = u"";
  PrintTrace(u"[MC] Start download mc md5 from %ls", url.Str());
  ProgressCell progress;
  DownloadToBuffer(url, &mBuffer, kSynchronousMilliseconds, 0, -1, WebConnection(), u"", &progress);
  if (progress.IsRefused()) {
    mBuffer.Release();
    Refuse(_SLOT_UPGRADE);
    return String();
  }
  if (!progress.IsComplete() || mBuffer.Size() == 0) return String();
  // A 0 byte inside the text would end it early and hide what follows:
  // it reads as a character that no digest text holds.
  std::string bytes(reinterpret_cast<const char*>(mBuffer.Data()), mBuffer.Size());
  for (char& byte : bytes) {
    if (byte == 0) byte = '?';
  }
  _char text[kTextUnits];
  StringEncoding::AnsiToWide(text, kTextUnits, bytes.c_str());
  return String(text);
}

void DownloadSlot::StartUpgradeDownload(const String& url, const String& file) {
  if (url.IsEmpty()) return;
  mUpgradeFile = file;
  mTargetFile = file;
  PrintTrace(u"[MC] Start download mc from %ls", url.Str());
  Start(url, u"", _SLOT_UPGRADE);
}

_bool DownloadSlot::Poll(_dword now) {
  if (mDownload == nullptr) return _false;
  const _float progress = mProgress.Load();
  if (progress == kWebRefused) {
    Stop();
    mProgress.Exchange(0.0f);
    mStallStart = 0;
    mBuffer.Release();
    mTargetFile = u"";
    mUpgradeFile = u"";
    Refuse(mKind);
    return mKind != _SLOT_PLUGIN;
  }
  if (progress == 0.0f || progress == 0.5f) {
    if (mStallStart == 0) mStallStart = now != 0 ? now : 1;
    if (_long(now - mStallStart) > _long(kStallMilliseconds)) return mKind == _SLOT_UPGRADE;
  } else {
    mStallStart = 0;
  }
  if (progress < 1.0f) return _false;
  delete mDownload;
  mDownload = nullptr;
  mProgress.Exchange(0.0f);
  mStallStart = 0;
  if ((mKind == _SLOT_PLUGIN || mKind == _SLOT_UPGRADE) && !mTargetFile.IsEmpty()) {
    // A compressed file is written plain; one that does not decompress is
    // not written at all.
    mWriteSucceeded = DecompressBuffer(mBuffer) && WriteWholeFile(mTargetFile, mBuffer.Data(), mBuffer.Size());
    PrintTrace(u"[MC] Save file to %ls, %d", mTargetFile.Str(), mWriteSucceeded ? 1 : 0);
    mTargetFile = u"";
  }
  if (mKind == _SLOT_UPGRADE) mUpgradeFile = u"";
  return mKind != _SLOT_PLUGIN;
}

}  // namespace Orvex
