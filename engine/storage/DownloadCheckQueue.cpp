/*
 * Moves finished downloads from the posting threads to worker threads. Post counts a check's bytes
 * in mBytes and queues it; Run takes a batch, hashes it outside the lock, then runs each check,
 * returns its bytes to the budget and passes it to the callback. Drain lets the workers empty the
 * queue before they end.
 */
#include "engine/storage/DownloadCheckQueue.h"

#include <exception>

#include "engine/platform/Md5Batch.h"
#include "engine/storage/DownloadCheck.h"

namespace Orvex {

DownloadCheckQueue::DownloadCheckQueue(DoneCallback done, void* owner, _dword maxBytes, _dword threads)
    : mDone(done), mOwner(owner), mMaxBytes(maxBytes), mThreadCount(threads != 0 ? threads : 1) {}

DownloadCheckQueue::~DownloadCheckQueue() { Drain(); }

_bool DownloadCheckQueue::Post(DownloadCheck* check) {
  if (check == _null) return _false;
  {
    std::unique_lock<std::mutex> hold(mLock);
    // One check is always taken, however large; beyond the budget the
    // caller waits until the checks running make room.
    mRoom.wait(hold, [&] {
      // With a budget of 16 and 10 in use, 6 more fit and 7 wait. The test of mBytes against
      // mMaxBytes comes first so that the subtraction cannot wrap after an oversized check.
      return mDraining || mBytes == 0 || (mBytes < mMaxBytes && check->Bytes() <= mMaxBytes - mBytes);
    });
    if (mDraining) return _false;
    if (mThreads.empty()) {
      // As many as start; none is a queue that cannot take anything.
      try {
        mThreads.reserve(mThreadCount);
        while (mThreads.size() < mThreadCount) mThreads.emplace_back(&DownloadCheckQueue::Run, this);
      } catch (const std::exception&) {
      }
      if (mThreads.empty()) return _false;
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
  mRoom.notify_all();
  // Read without the lock, which the threads need to finish: once mDraining is set, Post adds no
  // thread.
  for (std::thread& thread : mThreads) {
    if (thread.joinable()) thread.join();
  }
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
      // Empty here means draining; checks still queued are run first.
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
      mRoom.notify_all();
      // The callback owns the check from here, so its bytes were subtracted before.
      mDone(check, mOwner);
    }
  }
}

}  // namespace Orvex
