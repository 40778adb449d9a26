#include "engine/storage/Downloader.h"

#include <new>

namespace Orvex {

Downloader::Downloader(ResourceLock* lock, StringPtr name, _dword id) : mLock(lock), mName(name.Str()), mId(id) {}

Downloader::~Downloader() { Shutdown(); }

_bool Downloader::Start() {
  mWorker.Post(ServeTask, this, 0);
  return mWorker.Start(kWorkerInterval);
}

void Downloader::ClearCallbacks() {
  LockScope hold(mLock);
  mIdleCallback = _null;
  mDataCallback = _null;
  mEndCallback = _null;
}

void Downloader::Shutdown() {
  if (mShutDown) return;
  mShutDown = _true;
  // Stopped first, so the requests left in the queue end here as incomplete.
  mWorker.Stop();
  while (DownloadRequest* request = Take()) End(request, _false);
}

void Downloader::RequestRange(DownloadRes* user, _long start, _long end) {
  // The end is exclusive, so 100 to 200 asks for 100 bytes; an empty range is dropped.
  if (mWorker.IsStopping() || start < 0 || end <= start) return;
  DownloadRequest* request = new (std::nothrow) DownloadRequest();
  if (request == _null) return;
  request->mUser = user;
  request->mStart = start;
  request->mEnd = end;
  Queue(request);
}

void Downloader::RequestResource(DownloadRes* res, StringPtr name, StringPtr text) {
  RequestRest(res, name, text, 0);
}

void Downloader::RequestRest(DownloadRes* res, StringPtr name, StringPtr text, _dword resume) {
  if (mWorker.IsStopping()) return;
  DownloadRequest* request = new (std::nothrow) DownloadRequest();
  if (request == _null) return;
  request->mUser = res;
  request->mName = name.Str();
  request->mText = text.Str();
  request->mResume = resume;
  Queue(request);
}

void Downloader::OnData(DownloadRequest& request, const void* data, _dword length, _dword offset) {
  request.mReceived += length;
  // Turns an offset within the range into one within the source: start 4096 and offset 100 give
  // 4196.
  if (request.IsRange()) offset += _dword(request.mStart);
  DownloaderDataCallback callback = _null;
  void* owner = _null;
  {
    LockScope hold(mLock);
    callback = mDataCallback;
    owner = mOwner;
  }
  // Without the lock: the owner takes it for as long as it needs it.
  if (callback != _null) callback(this, request, data, length, offset, owner);
}

_dword Downloader::QueuedRequests() const {
  LockScope hold(mLock);
  return mQueue.Count();
}

DownloadRequest* Downloader::Take() {
  LockScope hold(mLock);
  if (mQueue.IsEmpty()) return _null;
  DownloadRequest* request = mQueue.Front();
  mQueue.Dequeue();
  return request;
}

void Downloader::Queue(DownloadRequest* request) {
  LockScope hold(mLock);
  if (!mQueue.Enqueue(request)) delete request;
}

void Downloader::End(DownloadRequest* request, _bool complete) {
  {
    LockScope hold(mLock);
    // The request is deleted right after, so the callback must not keep it.
    if (mEndCallback != _null) mEndCallback(this, *request, complete, mOwner);
  }
  delete request;
}

_bool Downloader::ServeTask(WorkerThread*, void* user, _dword) { return static_cast<Downloader*>(user)->Serve(); }

_bool Downloader::Serve() {
  while (!mWorker.IsStopping()) {
    if (mPaused) return _true;
    DownloadRequest* request = Take();
    if (request == _null) {
      {
        LockScope hold(mLock);
        if (mIdleCallback != _null) mIdleCallback(this, mOwner);
      }
      request = Take();
      if (request == _null) return _true;
    }
    if (mPaused) {
      // Paused while the work was chosen: it waits for the resume.
      Queue(request);
      return _true;
    }
    const _bool ok = Download(*request);
    const _bool whole = !request->IsRange();
    const _bool complete = ok && (whole || request->mReceived >= _dword(request->mEnd - request->mStart));
    // A short answer is no answer to ask again at once: the owner keeps its
    // bytes and counts the failure.
    End(request, complete);
    if (!complete) mWorker.Sleep(kFailurePauseMs);
  }
  return _false;
}

}  // namespace Orvex
