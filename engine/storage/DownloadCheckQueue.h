#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/common/Queue.h"
#include "engine/common/Types.h"

namespace Orvex {

class DownloadCheck;

// Runs the checks of finished resources (MD5, decompression, store) on a
// thread of its own, so that a downloader goes back to its source as soon
// as it handed a resource over. At most kMaxBytes (or the budget given) of
// collected bytes wait here: beyond that Post refuses and the caller runs the check itself, so a
// slow disk slows the downloaders down instead of filling memory.
class DownloadCheckQueue {
 public:
  static constexpr _dword kMaxBytes = 16u << 20;
  // Checks taken from the queue at once: their digests are computed side
  // by side (one per MD5 lane), then each finishes in turn.
  static constexpr _dword kBatch = 8;
  // Called on the queue's thread after a check ran; the callee owns it.
  using DoneCallback = void (*)(DownloadCheck* check, void* owner);

  DownloadCheckQueue(DoneCallback done, void* owner, _dword maxBytes = kMaxBytes);
  // Drains.
  ~DownloadCheckQueue();
  DownloadCheckQueue(const DownloadCheckQueue&) = delete;
  DownloadCheckQueue& operator=(const DownloadCheckQueue&) = delete;

  // Queues a check (the thread starts with the first); false when the
  // queue is full, draining, or has no thread: the check stays the
  // caller's.
  _bool Post(DownloadCheck* check);
  // Runs every queued check, hands each to the callback and ends the
  // thread; later posts are refused.
  void Drain();

 private:
  void Run();

  DoneCallback mDone;
  void* mOwner;
  _dword mMaxBytes;
  std::mutex mLock;  // guards everything below
  std::condition_variable mSignal;
  Queue<DownloadCheck*> mChecks;
  _dword mBytes = 0;
  _bool mDraining = _false;
  std::thread mThread;
};

}  // namespace Orvex
