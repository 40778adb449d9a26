#include <cstring>

#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Md5.h"
#include "engine/storage/ResourceDownloader.h"
#include "engine/storage/RetryPause.h"

namespace Orvex {

void ResourceDownloader::CountBytes(_dword length) {
  const _dword now = Clock::Tick() / 1000;
  if (mBucketSecond == 0) mBucketSecond = now;
  if (now != mBucketSecond) {
    // Bucket 0 is the present second and higher ones are older. After 3 seconds buckets 0 to 6
    // move to 3 to 9, and 0 to 2 are cleared. The ranges overlap, hence memmove. If the clock
    // wraps, the unsigned difference is huge and all buckets are cleared.
    const _dword shift = now - mBucketSecond;
    if (shift >= kSpeedBuckets) {
      std::memset(mBuckets, 0, sizeof(mBuckets));
    } else {
      std::memmove(mBuckets + shift, mBuckets, (kSpeedBuckets - shift) * sizeof(_dword));
      std::memset(mBuckets, 0, shift * sizeof(_dword));
    }
    mBucketSecond = now;
  }
  mBuckets[0] += length;
  mByteCount += length;
}

void ResourceDownloader::Receive(const DownloadRequest& request, const void* data, _dword length, _dword offset) {
  Array<DownloadCheck*> checks;
  {
    LockScope hold(&mLock);
    CountBytes(length);
    if (request.IsRange()) {
      ReceiveRange(static_cast<const _byte*>(data), length, offset, checks);
    } else {
      ReceiveWhole(request, static_cast<const _byte*>(data), length, offset, checks);
    }
  }
  // MD5, decompression and the write go without the lock, on the check
  // queue's threads: this downloader goes back to its source at once (or
  // once the queue has room) and the others keep receiving meanwhile.
  // Only a queue that drains leaves the check to this thread.
  Array<DownloadCheck*> mine;
  for (_dword i = 0; i < checks.Count(); ++i) {
    if (mCheckQueue.Post(checks[i])) continue;
    checks[i]->Run();
    mine.Add(checks[i]);
  }
  EndChecks(mine);
}

void ResourceDownloader::ReceiveWhole(const DownloadRequest& request, const _byte* bytes, _dword length,
                                      _dword offset, Array<DownloadCheck*>& checks) {
  auto* e = mResources.Find(LowerCanonicalPath(request.mName));
  if (e == _null) e = mResources.Find(request.mName);
  if (e == _null) return;
  DownloadRes* res = e->mValue;
  if (res->IsDone() || res->IsChecking()) return;
  if (res->mWeb) {
    // Its length is known only from a whole answer: a cut one is dropped.
    if (request.mCut || offset != 0) return;
    res->mLength = -1;
  } else {
    // The rest of a cut answer joins what was kept, only when nothing
    // else came meanwhile; else the kept bytes stay and these go.
    if (offset != 0 && (offset != res->mKeptWhole || res->mFinished != res->mKeptWhole)) {
      res->mProblem = u"resume lost";
      return;
    }
    if (request.mCut && res->mLength < 0) return;
    const _qword end = _qword(offset) + length;
    if (request.mCut ? end >= _qword(res->mLength) : res->mLength >= 0 && end != _qword(res->mLength)) {
      PrintTraceAndError(u"[DL] Resource size differs : %ls (%d, not %d)", res->mName.Str(), _dword(end),
                         res->mLength);
      res->mProblem = u"size differs";
      return;
    }
  }
  if (offset == 0) {
    res->Reset();
    if (res->IsDone()) {
      Finished(res);
      return;
    }
  }
  const DownloadRes::WriteResult result = res->Collect(bytes, length, offset);
  if (request.mCut) {
    res->mKeptWhole = res->mLost ? 0 : _dword(offset + length);
    if (res->mLost) res->Reset();
    res->mProblem = u"answer cut";
    return;
  }
  if (result == DownloadRes::kArrived) {
    Arrived(res, checks);
  } else if (result == DownloadRes::kGivenUp) {
    Finished(res);
  }
}

void ResourceDownloader::ReceiveRange(const _byte* bytes, _dword length, _dword offset,
                                      Array<DownloadCheck*>& checks) {
  if (mResChunks == _null) return;
  const _qword end = _qword(offset) + length;
  // Pieces are cut at chunk borders: with chunk size C, offset C - 10 and length 30 give C - 10 to
  // C and C to C + 20. The 64-bit position keeps the end from wrapping.
  for (_qword pos = offset; pos < end;) {
    const _dword k = _dword(pos / _CHUNK_SIZE);
    const _qword chunkEnd = (_qword(k) + 1) * _CHUNK_SIZE;
    const _qword pieceEnd = chunkEnd < end ? chunkEnd : end;
    ReceivePiece(k, _dword(pos), _dword(pieceEnd), bytes + (pos - offset), checks);
    pos = pieceEnd;
  }
}

void ResourceDownloader::ReceivePiece(_dword k, _dword start, _dword end, const _byte* data,
                                      Array<DownloadCheck*>& checks) {
  if (mResChunks == _null || k >= mResChunkCount) return;
  ChunkRecord* chunk = mResChunks[k];
  if (chunk == _null || !chunk->IsTracked()) return;
  Array<ChunkSpan> fresh;
  chunk->Receive(start, end, fresh);
  if (mChecksChunks && k < mCheckedChunks) {
    if (!HoldPiece(k, fresh, start, data)) return;
    const ChunkSpan whole = ChunkBounds(k);
    Deliver(k, whole, whole.mStart, mResChunks[k]->mBytes.Data(), checks);
    if (mResChunks != _null && mResChunks[k] != _null) mResChunks[k]->mBytes.Release();
    return;
  }
  for (_dword f = 0; f < fresh.Count(); ++f) {
    if (!Deliver(k, fresh[f], start, data, checks)) return;
  }
}

_bool ResourceDownloader::HoldPiece(_dword k, const Array<ChunkSpan>& fresh, _dword start, const _byte* data) {
  ChunkRecord* chunk = mResChunks[k];
  const ChunkSpan bounds = ChunkBounds(k);
  const _dword size = bounds.mEnd - bounds.mStart;
  if (chunk->mBytes.Size() != size && !chunk->mBytes.Create(size)) {
    // No room to hold it: what came is missing again, as after a bad chunk.
    return ChunkFailed(k, u"no memory for chunk");
  }
  for (_dword f = 0; f < fresh.Count(); ++f) {
    std::memcpy(chunk->mBytes.Data() + (fresh[f].mStart - bounds.mStart), data + (fresh[f].mStart - start),
                fresh[f].mEnd - fresh[f].mStart);
  }
  if (!chunk->IsComplete()) return _false;
  if (Md5Stream(chunk->mBytes.Data(), size) == mChunkList.At(k)) return _true;
  PrintTraceAndError(u"[DL] Bad chunk : %u (bytes %u-%u)", k, bounds.mStart, bounds.mEnd);
  return ChunkFailed(k, u"bad chunk");
}

_bool ResourceDownloader::ChunkFailed(_dword k, StringPtr reason) {
  // It alone comes again; a chunk that keeps failing gives its resources up.
  ChunkRecord* chunk = mResChunks[k];
  chunk->Forget();
  if (++chunk->mFailures >= kMaxChunkFailures) {
    GiveUpChunk(k, reason);
  } else {
    chunk->mRetryAt = Clock::Tick() + RetryPause(chunk->mFailures);
  }
  return _false;
}

_bool ResourceDownloader::Deliver(_dword k, const ChunkSpan& span, _dword start, const _byte* data,
                                  Array<DownloadCheck*>& checks) {
  ChunkRecord* chunk = mResChunks[k];
  for (_dword i = 0; i < chunk->mReses.Count();) {
    DownloadRes* res = chunk->mReses[i].mRes;
    const _qword resStart = _qword(res->mOffset);
    const _qword resEnd = resStart + _qword(res->mLength);
    const _qword lo = span.mStart > resStart ? span.mStart : resStart;
    const _qword hi = span.mEnd < resEnd ? span.mEnd : resEnd;
    if (lo >= hi) {
      ++i;
      continue;
    }
    chunk->mReses[i].mDelivered += _dword(hi - lo);
    const DownloadRes::WriteResult result = res->Collect(data + (lo - start), _dword(hi - lo), _dword(lo - resStart));
    if (result == DownloadRes::kArrived || result == DownloadRes::kGivenUp) {
      // Either way the resource leaves its chunks; a failed check brings
      // it back.
      if (result == DownloadRes::kArrived) {
        Arrived(res, checks);
      } else {
        Finished(res);
      }
      // The chunk is freed with its last resource.
      if (mResChunks == _null || mResChunks[k] == _null) return _false;
      continue;
    }
    ++i;
  }
  return _true;
}

void ResourceDownloader::Finished(DownloadRes* res) { RemoveFromChunks(res); }

void ResourceDownloader::Arrived(DownloadRes* res, Array<DownloadCheck*>& checks) {
  RemoveFromChunks(res);
  DownloadCheck* check = res->BeginCheck();
  if (check == _null) {
    // No memory for a check of its own: it is done here, under the lock.
    if (res->Finish() == DownloadRes::kChecksumFailed) ChecksumFailed(res);
    return;
  }
  // The check keeps the resource alive when its tasks let it go meanwhile.
  ++res->mReferences;
  checks.Add(check);
}

void ResourceDownloader::EndChecks(Array<DownloadCheck*>& checks) {
  if (checks.Count() == 0) return;
  LockScope hold(&mLock);
  for (_dword i = 0; i < checks.Count(); ++i) EndCheck(checks[i]);
  checks.Clear();
}

void ResourceDownloader::EndCheck(DownloadCheck* check) {
  LockScope hold(&mLock);
  DownloadRes* res = check->Resource();
  // The outcome is read before the check is deleted, and the reference goes last because that may
  // delete the resource. EndChecks calls this with the lock already held.
  if (res->EndCheck(check->GetOutcome()) == DownloadRes::kChecksumFailed) ChecksumFailed(res);
  delete check;
  DropResource(res);
}

void ResourceDownloader::OnCheckDone(DownloadCheck* check, void* owner) {
  static_cast<ResourceDownloader*>(owner)->EndCheck(check);
}

void ResourceDownloader::ResetChunk(_dword k, DownloadRes* failed) {
  ChunkRecord* chunk = mResChunks[k];
  if (chunk == _null) return;
  chunk->Forget();
  for (_dword i = 0; i < chunk->mReses.Count(); ++i) {
    ChunkShare& share = chunk->mReses[i];
    if (share.mRes != failed) {
      // The subtraction stops at 0, since the count is unsigned: 300 finished less 400 delivered
      // gives 0. The resource passed as failed keeps its count, and only its share is cleared.
      share.mRes->mFinished -= share.mDelivered <= share.mRes->mFinished ? share.mDelivered : share.mRes->mFinished;
    }
    share.mDelivered = 0;
  }
}

void ResourceDownloader::ChecksumFailed(DownloadRes* res) {
  // Back into its chunks: those whose bytes for it arrived start over.
  AddToChunks(res);
}

void ResourceDownloader::RequestEnded(Downloader* downloader, const DownloadRequest& request, _bool complete) {
  LockScope hold(&mLock);
  const _bool stopping = downloader->IsStopping();
  if (request.IsRange()) {
    RangeEnded(downloader, request, complete, stopping);
    return;
  }
  auto* e = mResources.Find(LowerCanonicalPath(request.mName));
  if (e == _null) e = mResources.Find(request.mName);
  if (e == _null) return;
  DownloadRes* res = e->mValue;
  res->mRequested = _false;
  // An answer that brought the resource is no failure; one that did not
  // (an error, a wrong size, a failed check) waits before the next try.
  if (stopping || res->IsDone() || res->IsChecking()) return;
  if (res->mKeptWhole >= res->mResumeMark + kResumeProgress) {
    // A cut answer that brought new bytes: the rest comes without a pause.
    res->mResumeMark = res->mKeptWhole;
    if (res->mWholeRequests != 0) --res->mWholeRequests;
    return;
  }
  if (res->mWholeRequests >= kMaxWholeRequests) {
    res->GiveUp(res->mProblem != _null ? res->mProblem : u"source failing");
    Finished(res);
    return;
  }
  res->mRetryAt = Clock::Tick() + RetryPause(res->mWholeRequests);
}

}  // namespace Orvex
