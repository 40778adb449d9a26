#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/common/Queue.h"
#include "engine/common/Types.h"

namespace Orvex {

class DownloadCheck;

// Runs the checks of finished resources (MD5, decompression, store) on
// threads of their own, so that a downloader goes back to its source as
// soon as it handed a resource over. Two threads by default: while one
// stores its resources the other computes the next digests. At most
// kMaxBytes (or the budget given) of collected bytes wait here: beyond that
// Post waits for room, so a slow disk slows the downloaders down instead of
// filling memory (and their threads do not spend the processor on checks
// of their own).
class DownloadCheckQueue {
 public:
  static constexpr _dword kMaxBytes = 16u << 20;
  // Checks taken from the queue at once: their digests are computed side
  // by side (one per MD5 lane), then each finishes in turn.
  static constexpr _dword kBatch = 8;
  static constexpr _dword kThreads = 2;
  // Called on the queue's thread after a check ran; the callee owns it.
  using DoneCallback = void (*)(DownloadCheck* check, void* owner);

  DownloadCheckQueue(DoneCallback done, void* owner, _dword maxBytes = kMaxBytes, _dword threads = kThreads);
  // Drains.
  ~DownloadCheckQueue();
  DownloadCheckQueue(const DownloadCheckQueue&) = delete;
  DownloadCheckQueue& operator=(const DownloadCheckQueue&) = delete;

  // Queues a check (the threads start with the first), first waiting for
  // room when the queued bytes would pass the budget; false when the queue
  // is draining (a wait ends with it) or has no thread: the check stays
  // the caller's.
  _bool Post(DownloadCheck* check);
  // Runs every queued check, hands each to the callback and ends the
  // threads; later posts are refused.
  void Drain();

 private:
  void Run();

  DoneCallback mDone;
  void* mOwner;
  _dword mMaxBytes;
  _dword mThreadCount;
  std::mutex mLock;  // guards everything below
  std::condition_variable mSignal;  // checks queued, or draining
  std::condition_variable mRoom;    // bytes freed, or draining
  Queue<DownloadCheck*> mChecks;
  _dword mBytes = 0;
  _bool mDraining = _false;
  std::vector<std::thread> mThreads;
};

}  // namespace Orvex
