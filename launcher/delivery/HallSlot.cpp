#include "launcher/delivery/HallSlot.h"

#include "engine/common/Print.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WebDownload.h"
#include "engine/platform/WholeFile.h"
#include "engine/platform/WorkerThread.h"
#include "launcher/delivery/LoaderTrust.h"

namespace Orvex {

HallSlot& HallSlot::Get() {
  static HallSlot sSlot;
  return sSlot;
}

void HallSlot::Stop() {
  if (mWorker == nullptr) return;
  mWorker->Stop();
  delete mWorker;
  mWorker = nullptr;
}

void HallSlot::StartHallDownload(StringPtr url, StringPtr fileName) {
  if (url.IsEmpty()) return;
  // Neither may fail the download: a file that stays is written over later.
  SetNormalAttributes(fileName);
  RemoveFile(fileName);
  mTarget = fileName;
  mWritten = _false;
  mRefused = _false;
  mErrorText = u"";
  Stop();
  mProgress.Exchange(0.0f);
  mBuffer.Release();
  PrintTrace(u"[MC] Start download hall from %ls", url.Str());
  mWorker = DownloadToBuffer(url, &mBuffer, kWebAsynchronous, 0, -1, WebConnection(), u"", &mProgress);
  if (mWorker == nullptr) PrintTraceAndError(u"[MC] Download not started: %ls", url.Str());
}

void HallSlot::Cancel() {
  if (mWorker != nullptr) PrintTrace(u"[MC] Hall download stopped");
  Stop();
  mProgress.Exchange(0.0f);
  mBuffer.Release();
  mTarget = u"";
}

_bool HallSlot::PollHall() {
  if (mWorker == nullptr) return _false;
  if (mProgress.IsRefused()) {
    Stop();
    mProgress.Exchange(0.0f);
    mBuffer.Release();
    mTarget = u"";
    mRefused = _true;
    mErrorText = RefusalText(u"Hall program download refused, contact", mSupport);
    PrintTraceAndError(u"[MC] %ls", mErrorText.Str());
    return _false;
  }
  if (mProgress.Load() < 1.0f) return _false;
  Stop();
  mProgress.Exchange(0.0f);
  if (mTarget.IsEmpty()) return _true;
  mWritten = WriteWholeFile(mTarget, mBuffer.Data(), mBuffer.Size());
  PrintTrace(u"[MC] Save file to %ls, %d", mTarget.Str(), mWritten ? 1 : 0);
  mTarget = u"";
  return _true;
}

}  // namespace Orvex
