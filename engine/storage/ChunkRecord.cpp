/*
 * Tracks the missing bytes of a chunk as ordered, separate ranges, each stored as two neighbouring
 * edges. Request opens the first range, Receive cuts arriving pieces out, and IsMissing asks what
 * is left. Empty mFrags can mean untracked or complete; mFlag tells which.
 */
#include "engine/storage/ChunkRecord.h"

namespace Orvex {

void ChunkRecord::Request(_dword start, _dword end) {
  if (mFlag >= 0) ++mFlag;
  // A repeated request leaves the ranges alone, so bytes already received stay received.
  if (mFrags.Count() == 0 && end > start && !IsComplete()) {
    mFrags.Add(ChunkFragment{start, 0});
    mFrags.Add(ChunkFragment{end, -1});
  }
}

void ChunkRecord::Receive(_dword start, _dword end, Array<ChunkSpan>& fresh) {
  if (mFrags.Count() < 2 || end <= start) return;
  // Missing ranges are the pairs (2i, 2i + 1); walk them in order, cutting
  // out what the piece covers.
  for (_dword i = 0; i + 1 < mFrags.Count();) {
    const _dword m = mFrags[i].mOffset;
    const _dword t = mFrags[i + 1].mOffset;
    if (t <= start) {
      i += 2;
      continue;
    }
    if (m >= end) break;
    const _dword c = start > m ? start : m;
    const _dword h = end < t ? end : t;
    fresh.Add(ChunkSpan{c, h});
    if (c == m && h == t) {
      // The later edge goes first so that index i stays valid; the next pair then moves to i,
      // which is why i is not advanced.
      mFrags.RemoveAt(i + 1);
      mFrags.RemoveAt(i);
      continue;
    }
    if (c == m) {
      mFrags[i].mOffset = h;
    } else if (h == t) {
      mFrags[i + 1].mOffset = c;
    } else {
      // A piece inside the range splits it: [0, 100) less [30, 50) becomes [0, 30) and [50, 100).
      mFrags.Insert(ChunkFragment{c, -1}, i + 1);
      mFrags.Insert(ChunkFragment{h, 0}, i + 2);
    }
    i += 2;
  }
  // Untracked records returned at the top, so empty here means the last missing byte arrived.
  if (mFrags.Count() == 0) mFlag = kComplete;
}

_bool ChunkRecord::IsMissing(_dword start, _dword end) const {
  if (IsComplete()) return end <= start;
  for (_dword i = 0; i + 1 < mFrags.Count(); i += 2) {
    if (mFrags[i].mOffset <= start && end <= mFrags[i + 1].mOffset) return _true;
  }
  return end <= start;
}

void ChunkRecord::Forget() {
  mFlag = 0;
  mFrags.Clear();
  mBytes.Release();
}

ChunkShare* ChunkRecord::ShareOf(const DownloadRes* res) {
  for (_dword i = 0; i < mReses.Count(); ++i) {
    if (mReses[i].mRes == res) return &mReses[i];
  }
  return _null;
}

void ChunkRecord::RemoveShare(const DownloadRes* res) {
  for (_dword i = 0; i < mReses.Count(); ++i) {
    if (mReses[i].mRes == res) {
      mReses.RemoveAt(i);
      return;
    }
  }
}

}  // namespace Orvex
