#pragma once

#include <atomic>

#include "engine/common/Queue.h"
#include "engine/platform/WorkerThread.h"
#include "engine/storage/IDownloader.h"
#include "engine/storage/ResourceLock.h"

namespace Orvex {

// What every downloader shares: the owner's lock, the callbacks, the name
// (base URL or path), the id, the paused flag, the worker and the queue of
// requests. The worker serves the oldest request, asks the owner for work
// whenever the queue runs empty, and sleeps 10 ms between rounds.
//
// A range request ends when its answer ends, complete or not: the owner
// keeps what arrived and asks for the rest when it sees fit.
//
// Callbacks run on the worker. The idle and end callbacks run under the
// owner's lock; the data callback runs without it and takes it itself, so
// that slow work on the bytes need not hold it. The owner must not hold the
// lock while it stops or destroys a downloader, and a data callback read
// just before ClearCallbacks may still run until the worker is stopped.
class Downloader : public IDownloader {
 public:
  static constexpr _long kWorkerInterval = 10;
  // After a failed request the worker waits this long before the next one.
  static constexpr _dword kFailurePauseMs = 100;

  Downloader(ResourceLock* lock, StringPtr name, _dword id);
  ~Downloader() override;

  const String& GetName() const override { return mName; }
  void SetIdleCallback(DownloaderIdleCallback callback) override { mIdleCallback = callback; }
  void SetDataCallback(DownloaderDataCallback callback) override { mDataCallback = callback; }
  void RequestRange(DownloadRes* user, _long start, _long end) override;
  void RequestResource(DownloadRes* res, StringPtr name, StringPtr text) override;
  // The same, with `resume` bytes of it already kept (see DownloadRequest).
  void RequestRest(DownloadRes* res, StringPtr name, StringPtr text, _dword resume);
  void OnData(DownloadRequest& request, const void* data, _dword length, _dword offset) override;

  void SetEndCallback(DownloaderEndCallback callback) { mEndCallback = callback; }
  void SetOwner(void* owner) { mOwner = owner; }
  // Clears every callback: nothing reaches the owner any more.
  void ClearCallbacks();
  // Starts the worker; false when no thread can be made.
  _bool Start();
  // Stops the worker and drops the queued requests (the end callback hears
  // of each). Every derived class calls it first in its destructor.
  void Shutdown();

  _dword GetId() const { return mId; }
  void Pause() { mPaused = _true; }
  void Resume() { mPaused = _false; }
  _bool IsPaused() const { return mPaused; }
  _bool IsStopping() const { return mWorker.IsStopping(); }
  // True for a source that serves byte ranges of the package; others
  // fetch whole resources by name.
  virtual _bool ServesRanges() const = 0;
  // How many package chunks one range request may cover.
  virtual _dword ChunksPerRequest() const { return 1; }
  // True for a name source that can send the rest of a cut resource.
  virtual _bool ResumesResources() const { return _false; }
  // The package bytes a range source holds, once it said (-1: unknown).
  // Under the owner's lock.
  _long GetSourceSize() const { return mSourceSize; }
  void SetSourceSize(_long size) { mSourceSize = size; }
  _dword QueuedRequests() const;

 protected:
  WorkerThread mWorker;

 private:
  static _bool ServeTask(WorkerThread* worker, void* user, _dword value);
  _bool Serve();
  DownloadRequest* Take();
  void Queue(DownloadRequest* request);
  void End(DownloadRequest* request, _bool complete);

  ResourceLock* mLock;
  String mName;
  _dword mId;
  std::atomic<bool> mPaused{false};
  _bool mShutDown = _false;
  _long mSourceSize = -1;
  void* mOwner = _null;
  DownloaderIdleCallback mIdleCallback = _null;
  DownloaderDataCallback mDataCallback = _null;
  DownloaderEndCallback mEndCallback = _null;
  ::Orvex::Queue<DownloadRequest*> mQueue;

 protected:
  void SetName(StringPtr name) { mName = name.Str(); }
};

}  // namespace Orvex
