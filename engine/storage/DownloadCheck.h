#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/String.h"
#include "engine/platform/Md5.h"

namespace Orvex {

class DownloadRes;
class IResourceManager;
class KeptBlocks;

// The check and store of a resource whose bytes all arrived: its MD5
// value, the decompression of bytes that carry the compression header and
// the write through the resource manager. Made under the resource
// downloader's lock, it takes over the collected bytes and copies what the
// work needs, so that Run can go without the lock while the downloaders
// carry on; the resource hears the outcome afterwards (DownloadRes::EndCheck,
// under the lock again).
class DownloadCheck {
 public:
  enum Outcome { kPending, kStored, kBadChecksum, kNotStored };

  // Takes the resource's collected bytes (it may have none).
  explicit DownloadCheck(DownloadRes* res);
  ~DownloadCheck();
  DownloadCheck(const DownloadCheck&) = delete;
  DownloadCheck& operator=(const DownloadCheck&) = delete;

  // Checks, logs and stores; releases the bytes. Touches neither the
  // resource nor the downloader.
  void Run();
  // The same with the bytes' digest already computed (Md5Stream of Data(),
  // Bytes()), as the check queue does for several checks at once.
  void Run(const Digest& digest);

  DownloadRes* Resource() const { return mRes; }
  // How many collected bytes the check holds (until it ran).
  _dword Bytes() const { return mBytes; }
  // The collected bytes until the check ran.
  const _byte* Data() const { return mData.Data(); }
  Outcome GetOutcome() const { return mOutcome; }

 private:
  // False when the manager could not take the bytes.
  _bool Store();

  DownloadRes* mRes;
  IResourceManager* mManager;
  ByteBuffer mData;
  _dword mBytes;
  _bool mLost;  // some collected bytes found no memory
  String mName;
  String mUrl;
  Digest mChecksum;
  _bool mWeb;
  _bool mVerbose;
  // Where the collected bytes go back to (null: the heap).
  KeptBlocks* mBlocks;
  Outcome mOutcome = kPending;
};

}  // namespace Orvex
