#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/platform/File.h"
#include "engine/storage/Downloader.h"

namespace Orvex {

// Copies from local storage: a package file (optionally "path?offset",
// the package starting at that offset of the file), whose byte ranges it
// serves, or a folder holding each resource as a file under its name. A
// read past the file's end names the package bytes the file holds.
class CopyDownloader : public Downloader {
 public:
  static constexpr _dword kChunksPerRead = 16;

  CopyDownloader(ResourceLock* lock, StringPtr path, _dword id);
  ~CopyDownloader() override;

  _bool Download(DownloadRequest& request) override;
  _bool ServesRanges() const override { return mFile.IsOpen(); }
  // A file is read in spans of 1 MiB rather than chunk by chunk.
  _dword ChunksPerRequest() const override { return kChunksPerRead; }
  _bool IsFolder() const { return !mFile.IsOpen() && !GetName().IsEmpty(); }

 private:
  File mFile;
  _long mBaseOffset = -1;
  // The worker's read block, kept between requests.
  ByteBuffer mBlock;
};

}  // namespace Orvex
