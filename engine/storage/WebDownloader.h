#pragma once

#include <atomic>

#include "engine/platform/WebConnection.h"
#include "engine/storage/Downloader.h"

namespace Orvex {

// Fetches from a web server, on a connection of its own. Built from
// "base?offset" (the package file's URL and where the package starts in
// it) it serves byte ranges of the package; built from a plain base URL
// (or none) it fetches whole resources, "base/name" or the url itself;
// the rest of a cut one by a range, unless the server showed that it
// ignores ranges. A 416 answer's size tells the owner where the package
// ends at this source.
// Stopping the downloader aborts its running transfer.
class WebDownloader : public Downloader {
 public:
  // No request runs longer than this: a range (at most kChunksPerRange
  // chunks) and a whole resource. A stalled answer ends sooner, after 10 s without bytes.
  static constexpr _dword kRangeTimeoutMs = 60000;
  static constexpr _dword kWholeTimeoutMs = 1800000;
  // Never-asked chunks that follow each other go out as one range of up to
  // 1 MiB: each request costs the server a round trip and a seek.
  static constexpr _dword kChunksPerRange = 16;
  // The largest base offset "base?offset" names.
  static constexpr _long kLargestOffset = 0x7FFFFFFF;

  // A null connection: the downloader makes (and later releases) its own;
  // a given connection stays the caller's.
  WebDownloader(ResourceLock* lock, StringPtr url, _dword id, WebConnection connection);
  ~WebDownloader() override;

  _bool Download(DownloadRequest& request) override;
  _bool ServesRanges() const override { return mBaseOffset >= 0; }
  _dword ChunksPerRequest() const override { return ServesRanges() ? kChunksPerRange : 1; }
  _bool ResumesResources() const override { return !ServesRanges() && !mRangesIgnored; }
  _long GetBaseOffset() const { return mBaseOffset; }

  // "base?offset" into the base (trailing "\\", "/" and "?" cut) and the
  // offset (-1 without "?").
  static void SplitBase(StringPtr url, String& base, _long& offset);

 private:
  _long mBaseOffset = -1;
  WebConnection mConnection = _null;
  _bool mOwnsConnection = _false;
  // The server answered a resume with the whole resource: it gets none.
  std::atomic<bool> mRangesIgnored{false};
};

}  // namespace Orvex
