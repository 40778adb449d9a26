#include "engine/storage/DownloadCheckQueue.h"

#include <system_error>

#include "engine/platform/Md5Batch.h"
#include "engine/storage/DownloadCheck.h"

namespace Orvex {

DownloadCheckQueue::DownloadCheckQueue(DoneCallback done, void* owner, _dword maxBytes)
    : mDone(done), mOwner(owner), mMaxBytes(maxBytes) {}

DownloadCheckQueue::~DownloadCheckQueue() { Drain(); }

_bool DownloadCheckQueue::Post(DownloadCheck* check) {
  if (check == _null) return _false;
  {
    std::lock_guard<std::mutex> hold(mLock);
    if (mDraining) return _false;
    // One check is always taken, however large.
    if (mBytes != 0 && (mBytes >= mMaxBytes || check->Bytes() > mMaxBytes - mBytes)) return _false;
    if (!mThread.joinable()) {
      try {
        mThread = std::thread(&DownloadCheckQueue::Run, this);
      } catch (const std::system_error&) {
        return _false;
      }
    }
    if (!mChecks.Enqueue(check)) return _false;
    mBytes += check->Bytes();
  }
  mSignal.notify_one();
  return _true;
}

void DownloadCheckQueue::Drain() {
  {
    std::lock_guard<std::mutex> hold(mLock);
    mDraining = _true;
  }
  mSignal.notify_all();
  if (mThread.joinable()) mThread.join();
}

void DownloadCheckQueue::Run() {
  DownloadCheck* checks[kBatch];
  const void* data[kBatch];
  _dword lengths[kBatch];
  Digest digests[kBatch];
  for (;;) {
    _dword count = 0;
    {
      std::unique_lock<std::mutex> hold(mLock);
      mSignal.wait(hold, [this] { return mDraining || !mChecks.IsEmpty(); });
      if (mChecks.IsEmpty()) return;
      for (; count < kBatch && !mChecks.IsEmpty(); ++count) {
        checks[count] = mChecks.Front();
        mChecks.Dequeue();
      }
    }
    for (_dword i = 0; i < count; ++i) {
      data[i] = checks[i]->Data();
      lengths[i] = checks[i]->Bytes();
    }
    Md5StreamBatch(data, lengths, count, digests);
    for (_dword i = 0; i < count; ++i) {
      DownloadCheck* check = checks[i];
      check->Run(digests[i]);
      {
        // Counted until it ran: its bytes were held until then.
        std::lock_guard<std::mutex> hold(mLock);
        mBytes -= check->Bytes() <= mBytes ? check->Bytes() : mBytes;
      }
      mDone(check, mOwner);
    }
  }
}

}  // namespace Orvex
