#pragma once

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class DownloadRes;
class IDownloader;

// One piece of work of a downloader: a byte range [mStart, mEnd) of the
// package, or a whole resource (start and end -1) fetched by its name.
struct DownloadRequest {
  String mName;          // whole resources: the url or name to fetch
  String mText;          // whole resources: the asking task's name, sent as cookie
  String mKey;           // whole resources: the resource's key in its downloader
  DownloadRes* mUser = _null;
  _long mStart = -1;
  _long mEnd = -1;
  _dword mReceived = 0;
  // Whole resources: the bytes already kept from a cut answer; a source
  // that serves ranges sends only the rest.
  _dword mResume = 0;
  // Whole resources: the answer was cut (its bytes are a part, from
  // mResume on); ranges: the source named its size (a 416 answer, a
  // package file shorter than asked).
  _bool mCut = _false;
  _long mSourceSize = -1;

  _bool IsRange() const { return mStart != -1; }
};

// The downloader's queue is empty: the owner may queue work.
using DownloaderIdleCallback = void (*)(IDownloader* downloader, void* owner);
// Bytes of a request: for a range at their package offset, for a whole
// resource at their resource offset.
using DownloaderDataCallback = void (*)(IDownloader* downloader, const DownloadRequest& request, const void* data,
                                        _dword length, _dword offset, void* owner);
// A request leaves the queue; complete when every byte of it arrived.
using DownloaderEndCallback = void (*)(IDownloader* downloader, const DownloadRequest& request, _bool complete,
                                       void* owner);

// A source of resource bytes with a worker thread of its own that serves
// the requests its owner queues.
class IDownloader {
 public:
  virtual const String& GetName() const = 0;
  virtual void SetIdleCallback(DownloaderIdleCallback callback) = 0;
  virtual void SetDataCallback(DownloaderDataCallback callback) = 0;
  // Queues a range request (ignored while the worker is stopping; a span
  // of no bytes is no request).
  virtual void RequestRange(DownloadRes* user, _long start, _long end) = 0;
  // Queues a whole-resource request.
  virtual void RequestResource(DownloadRes* res, StringPtr name, StringPtr text) = 0;
  virtual ~IDownloader() = default;
  // Counts the bytes and hands them to the data callback.
  virtual void OnData(DownloadRequest& request, const void* data, _dword length, _dword offset) = 0;
  // Fetches one request; false when it failed.
  virtual _bool Download(DownloadRequest& request) = 0;
};

}  // namespace Orvex
