#pragma once

#include "engine/common/ByteBuffer.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"
#include "engine/platform/Md5.h"
#include "engine/storage/DownloadCheck.h"

namespace Orvex {

class IResourceManager;
class KeptBlocks;

// Where a download resource stores what it collected, and whether its
// start and finish lines are logged.
struct DownloadStore {
  IResourceManager* mManager = _null;
  // Where collected bytes are kept between resources (null: the heap).
  KeptBlocks* mBlocks = _null;
  _bool mVerbose = _false;
};

// One resource being fetched: it collects its bytes, checks their MD5
// value, decompresses them when they carry the compression header and
// stores them through the resource manager. Shared by every task that
// wants it (reference-counted under the resource downloader's lock).
//
// The resource downloader collects under its lock and hands the check and
// store to a DownloadCheck that runs without it (BeginCheck, EndCheck);
// Write and Finish do both at once.
class DownloadRes {
 public:
  // A resource whose bytes fail their check this often is given up.
  static constexpr _dword kMaxChecksumFailures = 3;

  // kArrived: every byte is here, not checked yet (Collect only).
  enum WriteResult { kCollecting, kFinished, kChecksumFailed, kGivenUp, kArrived };

  DownloadRes(const DownloadStore* store, StringPtr name, StringPtr url, _bool web, _long length, _long offset,
              const Digest& checksum);
  ~DownloadRes();
  DownloadRes(const DownloadRes&) = delete;
  DownloadRes& operator=(const DownloadRes&) = delete;

  // Takes `length` bytes at resource offset `offset` (data null: counts
  // them only). An unknown length becomes `length`. Finishes once every
  // byte is here.
  WriteResult Write(const void* data, _dword length, _dword offset);
  // Takes bytes as Write does but stops at kArrived once every byte is
  // here. Nothing is taken while a check runs.
  WriteResult Collect(const void* data, _dword length, _dword offset);
  // Checks and stores the bytes (see the class comment); a failed check
  // starts the resource over, and after kMaxChecksumFailures gives it up.
  WriteResult Finish();
  // Hands the collected bytes to a check (null without memory); the
  // resource counts as checking until EndCheck hears the outcome, which
  // gives what Finish would have.
  DownloadCheck* BeginCheck();
  WriteResult EndCheck(DownloadCheck::Outcome outcome);
  // Drops the collected bytes. A resource of length 0 finishes again.
  WriteResult Reset();
  // Marks the resource as given up (logged once).
  void GiveUp(const char16_t* reason);

  _bool IsFinished() const { return !mFailed && !mChecking && mLength >= 0 && mFinished == _dword(mLength); }
  _bool IsFailed() const { return mFailed; }
  _bool IsDone() const { return mFailed || IsFinished(); }
  // Every byte arrived and a check of them is under way.
  _bool IsChecking() const { return mChecking; }

  // For the check.
  const DownloadStore* Store() const { return mStore; }
  KeptBlocks* Blocks() const { return mStore != _null ? mStore->mBlocks : _null; }
  // Hands the collected bytes over (and whether some were lost); the
  // resource holds none afterwards.
  void TakeBytes(ByteBuffer& into, _bool& lost);

  _dword mReferences = 1;
  String mName;
  String mUrl;
  _bool mWeb;
  _long mLength;   // -1: unknown
  _long mOffset;   // -1: not inside the package
  _dword mFinished = 0;
  Digest mChecksum;
  // The bytes collected so far (a block of mLength bytes once the first
  // arrived). Plain memory, not a manager's stream: collecting never waits
  // for the manager's lock, which a store holds while it writes.
  ByteBuffer mBytes;
  _dword mChecksumFailures = 0;
  _dword mWholeRequests = 0;  // whole-resource requests made so far
  _bool mRequested = _false;  // a whole-resource request is queued
  _dword mRetryAt = 0;        // after a failed whole request: not before this tick
  const _char* mProblem = _null;  // what went wrong with the last whole answer
  // Bytes from 0 on kept from cut whole answers: the next one asks only
  // for the rest (0: none kept).
  _dword mKeptWhole = 0;
  // The most bytes a cut answer ever left kept: one that passed it by
  // kResumeProgress was no failed try. Never lowered, so such tries are
  // bounded by the length.
  _dword mResumeMark = 0;
  // No downloader can serve it: it waits for one since this tick, and is
  // given up after a grace.
  _bool mWaitsForSource = _false;
  _dword mWaitSince = 0;
  _bool mFailed = _false;
  _bool mChecking = _false;
  String mFailure;  // why it was given up
  // Bytes came that no memory could hold: a check of what was collected
  // fails and the resource starts over.
  _bool mLost = _false;

 private:
  const DownloadStore* mStore;
};

}  // namespace Orvex
