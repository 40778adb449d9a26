#include <cstring>

#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/platform/Clock.h"
#include "engine/storage/ResourceDownloader.h"

namespace Orvex {

void ResourceDownloader::CountBytes(_dword length) {
  const _dword now = Clock::Tick() / 1000;
  if (mBucketSecond == 0) mBucketSecond = now;
  if (now != mBucketSecond) {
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
  LockScope hold(&mLock);
  CountBytes(length);
  const _byte* bytes = static_cast<const _byte*>(data);
  if (!request.IsRange()) {
    auto* e = mResources.Find(LowerCanonicalPath(request.mName));
    if (e == _null) e = mResources.Find(request.mName);
    if (e == _null) return;
    DownloadRes* res = e->mValue;
    if (res->IsDone()) return;
    if (res->mWeb) {
      res->mLength = -1;
    } else if (res->mLength >= 0 && _dword(res->mLength) != length) {
      PrintTraceAndError(u"[DL] Resource size differs : %ls (%d, not %d)", res->mName.Str(), length, res->mLength);
      return;
    }
    res->Reset();
    const DownloadRes::WriteResult result = res->Write(bytes, length, 0);
    if (result == DownloadRes::kFinished || result == DownloadRes::kGivenUp) Finished(res);
    return;
  }
  if (mResChunks == _null) return;
  const _qword end = _qword(offset) + length;
  for (_qword pos = offset; pos < end;) {
    const _dword k = _dword(pos / _CHUNK_SIZE);
    const _qword chunkEnd = (_qword(k) + 1) * _CHUNK_SIZE;
    const _qword pieceEnd = chunkEnd < end ? chunkEnd : end;
    ReceivePiece(k, _dword(pos), _dword(pieceEnd), bytes + (pos - offset));
    pos = pieceEnd;
  }
}

void ResourceDownloader::ReceivePiece(_dword k, _dword start, _dword end, const _byte* data) {
  if (mResChunks == _null || k >= mResChunkCount) return;
  ChunkRecord* chunk = mResChunks[k];
  if (chunk == _null || !chunk->IsTracked()) return;
  Array<ChunkSpan> fresh;
  chunk->Receive(start, end, fresh);
  for (_dword f = 0; f < fresh.Count(); ++f) {
    const ChunkSpan span = fresh[f];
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
      const DownloadRes::WriteResult result =
          res->Write(data + (lo - start), _dword(hi - lo), _dword(lo - resStart));
      if (result == DownloadRes::kChecksumFailed) {
        ChecksumFailed(res);
        return;
      }
      if (result == DownloadRes::kFinished || result == DownloadRes::kGivenUp) {
        Finished(res);
        // The chunk is freed with its last resource.
        if (mResChunks[k] == _null) return;
        continue;
      }
      ++i;
    }
  }
}

void ResourceDownloader::Finished(DownloadRes* res) { RemoveFromChunks(res); }

void ResourceDownloader::ResetChunk(_dword k, DownloadRes* failed) {
  ChunkRecord* chunk = mResChunks[k];
  if (chunk == _null) return;
  chunk->Forget();
  for (_dword i = 0; i < chunk->mReses.Count(); ++i) {
    ChunkShare& share = chunk->mReses[i];
    if (share.mRes != failed) {
      share.mRes->mFinished -= share.mDelivered <= share.mRes->mFinished ? share.mDelivered : share.mRes->mFinished;
    }
    share.mDelivered = 0;
  }
}

void ResourceDownloader::ChecksumFailed(DownloadRes* res) {
  _dword first = 0, last = 0;
  if (mResChunks == _null || !Span(res, first, last)) return;
  for (_dword k = first; k <= last; ++k) ResetChunk(k, res);
}

void ResourceDownloader::RequestEnded(const DownloadRequest& request, _bool complete) {
  if (request.IsRange()) return;
  LockScope hold(&mLock);
  auto* e = mResources.Find(LowerCanonicalPath(request.mName));
  if (e == _null) e = mResources.Find(request.mName);
  if (e == _null) return;
  DownloadRes* res = e->mValue;
  res->mRequested = _false;
  if (!complete && !res->IsDone() && res->mWholeRequests >= kMaxWholeRequests) res->GiveUp(u"source failing");
}

}  // namespace Orvex
