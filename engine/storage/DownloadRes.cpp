/*
 * Gathers the pieces of one resource into a single block of its full length and keeps the state
 * that decides whether it is finished, fetched again or given up. Collect reports kArrived when
 * the count reaches the length; then either Finish checks and stores at once, or BeginCheck and
 * EndCheck enclose a check run elsewhere. Between those two mChecking keeps new bytes out. mFailed
 * is final: nothing here clears it.
 */
#include "engine/storage/DownloadRes.h"

#include <cstring>
#include <new>

#include "engine/common/KeptBlocks.h"
#include "engine/common/Print.h"

namespace Orvex {

// The length given for a web resource is ignored: with -1 the first delivery is taken as the whole
// and sets it.
DownloadRes::DownloadRes(const DownloadStore* store, StringPtr name, StringPtr url, _bool web, _long length,
                         _long offset, const Digest& checksum)
    : mName(name.Str()),
      mUrl(url.Str()),
      mWeb(web),
      mLength(web ? -1 : length),
      mOffset(offset),
      mChecksum(checksum),
      mStore(store) {}

DownloadRes::~DownloadRes() { KeptBlocks::Release(Blocks(), mBytes); }

// The loss flag travels with the bytes, so the next round starts without it. mFinished stays as it
// is until EndCheck has judged the check.
void DownloadRes::TakeBytes(ByteBuffer& into, _bool& lost) {
  lost = mLost;
  mLost = _false;
  _dword length = 0;
  void* block = mBytes.Detach(&length);
  into.Adopt(block, length);
}

DownloadRes::WriteResult DownloadRes::Write(const void* data, _dword length, _dword offset) {
  const WriteResult result = Collect(data, length, offset);
  return result == kArrived ? Finish() : result;
}

DownloadRes::WriteResult DownloadRes::Collect(const void* data, _dword length, _dword offset) {
  if (mFailed) return kGivenUp;
  if (mChecking) return kCollecting;
  if (mLength < 0) {
    mLength = _long(length);
    mFinished = length;
  } else {
    const _dword total = _dword(mLength);
    // Compared by subtraction, so the sum cannot overflow, and held at the total: with 80 of 100
    // counted, a piece of 30 gives 100. The count ignores the offset, so pieces must not repeat.
    mFinished = length >= total - mFinished ? total : mFinished + length;
  }
  if (data != _null && length != 0) {
    const _dword total = _dword(mLength);
    // Without memory the bytes are lost: the check fails and they come again.
    if (mBytes.Size() != total && !KeptBlocks::Create(Blocks(), mBytes, total)) mLost = _true;
    // Copying stops at the block's end: 30 bytes at offset 90 of 100 copy 10.
    if (mBytes.Size() == total && offset < total) {
      std::memcpy(mBytes.Data() + offset, data, length <= total - offset ? length : total - offset);
    }
  }
  return mFinished == _dword(mLength) ? kArrived : kCollecting;
}

DownloadRes::WriteResult DownloadRes::Finish() {
  DownloadCheck check(this);
  mChecking = _true;
  check.Run();
  return EndCheck(check.GetOutcome());
}

DownloadCheck* DownloadRes::BeginCheck() {
  DownloadCheck* check = new (std::nothrow) DownloadCheck(this);
  // When the allocation fails, the constructor has not run: the resource still holds its bytes and
  // does not count as checking.
  if (check != _null) mChecking = _true;
  return check;
}

DownloadRes::WriteResult DownloadRes::EndCheck(DownloadCheck::Outcome outcome) {
  mChecking = _false;
  // Given up meanwhile: what the check did no longer counts.
  if (mFailed) return kGivenUp;
  if (outcome == DownloadCheck::kBadChecksum) {
    // With a limit of 3, two failures ask for another fetch and the third gives up. Bytes lost for
    // want of memory count as failures too.
    if (++mChecksumFailures >= kMaxChecksumFailures || mLength == 0) {
      // Fetching again cannot mend an empty resource, nor one whose source
      // keeps sending other bytes.
      GiveUp(u"bad checksum");
      return kGivenUp;
    }
    // The check already took the block, so just the counts start over; mLength stays.
    mFinished = 0;
    mKeptWhole = 0;
    return kChecksumFailed;
  }
  if (outcome != DownloadCheck::kStored) {
    GiveUp(u"cannot store");
    return kGivenUp;
  }
  return kFinished;
}

DownloadRes::WriteResult DownloadRes::Reset() {
  KeptBlocks::Release(Blocks(), mBytes);
  mLost = _false;
  mFinished = 0;
  mKeptWhole = 0;
  // With no byte to wait for, no later delivery would be needed to complete it, so the check runs
  // right here.
  if (mLength == 0 && !mFailed) return Finish();
  return kCollecting;
}

void DownloadRes::GiveUp(const char16_t* reason) {
  // The first reason stands. This may come while a check runs; EndCheck then returns kGivenUp
  // whatever the outcome.
  if (mFailed) return;
  mFailed = _true;
  mFailure = reason;
  KeptBlocks::Release(Blocks(), mBytes);
  mFinished = 0;
  mKeptWhole = 0;
  PrintTraceAndError(u"[DL] Resource failed : %ls (%ls)", mName.Str(), reason);
}

}  // namespace Orvex
