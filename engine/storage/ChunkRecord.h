#pragma once

#include "engine/common/Array.h"
#include "engine/common/ByteBuffer.h"
#include "engine/common/Types.h"

namespace Orvex {

class DownloadRes;

// The package is fetched in chunks of this many bytes.
constexpr _dword _CHUNK_SIZE = 65536;

// One edge of a missing range of a chunk: flag 0 opens the range at the
// offset, flag -1 closes it there.
struct ChunkFragment {
  _dword mOffset;
  _long mFlag;
};

// A resource that takes bytes from a chunk, with the bytes it got so far.
struct ChunkShare {
  DownloadRes* mRes;
  _dword mDelivered;
};

// A byte range [mStart, mEnd) of the package.
struct ChunkSpan {
  _dword mStart;
  _dword mEnd;
};

// What is known of one chunk: how often it was requested (-1 once
// complete), which of its bytes are still missing, and the resources that
// take bytes from it.
class ChunkRecord {
 public:
  static constexpr _long kComplete = -1;

  _long mFlag = 0;
  Array<ChunkFragment> mFrags;  // pairs (start, 0), (end, -1); empty: nothing tracked
  Array<ChunkShare> mReses;
  // Requests for it queued or running: it is not asked for again meanwhile.
  _dword mInFlight = 0;
  // Requests that ended with bytes of it still missing, and the tick
  // before which it waits for the next one.
  _dword mFailures = 0;
  _dword mRetryAt = 0;
  // With a chunk list: the chunk's bytes, held until all are here and
  // checked (empty otherwise).
  ByteBuffer mBytes;

  _bool IsComplete() const { return mFlag == kComplete; }
  _bool IsTracked() const { return mFrags.Count() != 0; }
  // Counts a request of [start, end) and starts tracking it when nothing
  // is tracked yet.
  void Request(_dword start, _dword end);
  // Takes the piece [start, end) as received: the parts of it that were
  // still missing go to `fresh` (in order) and stop being missing. Bytes
  // outside the tracked span, or already received, are skipped. Once
  // nothing is missing the chunk is complete.
  void Receive(_dword start, _dword end, Array<ChunkSpan>& fresh);
  // True when every byte of [start, end) is still missing.
  _bool IsMissing(_dword start, _dword end) const;
  // Forgets what arrived: never requested, nothing tracked, no bytes held.
  void Forget();
  // The share of a resource, or null.
  ChunkShare* ShareOf(const DownloadRes* res);
  void RemoveShare(const DownloadRes* res);
};

}  // namespace Orvex
