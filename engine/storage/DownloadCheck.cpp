/*
 * Verifies the MD5 digest of one finished download and hands its bytes to the resource manager.
 * The constructor moves the bytes out of the resource and copies what the work needs, so that
 * running the check reads its own members. Both forms of Run end in the one that takes a digest,
 * which works once: it leaves kPending for good and gives the block back to its KeptBlocks. The
 * destructor gives back the bytes of a check that never ran.
 */
#include "engine/storage/DownloadCheck.h"

#include "engine/common/KeptBlocks.h"
#include "engine/common/Print.h"
#include "engine/platform/DigestText.h"
#include "engine/storage/Compression.h"
#include "engine/storage/CompressionFormat.h"
#include "engine/storage/DataKey.h"
#include "engine/storage/DownloadRes.h"
#include "engine/storage/IResourceManager.h"

namespace Orvex {

DownloadCheck::DownloadCheck(DownloadRes* res)
    : mRes(res),
      mManager(res->Store() != _null ? res->Store()->mManager : _null),
      mLost(_false),
      mName(res->mName),
      mUrl(res->mUrl),
      mChecksum(res->mChecksum),
      mWeb(res->mWeb),
      mVerbose(res->Store() != _null && res->Store()->mVerbose),
      mBlocks(res->Blocks()) {
  res->TakeBytes(mData, mLost);
  // Kept apart from mData, whose block Run gives back.
  mBytes = mData.Size();
}

DownloadCheck::~DownloadCheck() { KeptBlocks::Release(mBlocks, mData); }

void DownloadCheck::Run() {
  if (mOutcome != kPending) return;
  Run(Md5Stream(mData.Data(), mData.Size()));
}

void DownloadCheck::Run(const Digest& digest) {
  if (mOutcome != kPending) return;
  if (mLost) {
    // No memory held the bytes: nothing to store, they come again.
    PrintTraceAndError(u"[DL] No memory for resource : %ls", mName.Str());
    KeptBlocks::Release(mBlocks, mData);
    mOutcome = kBadChecksum;
    return;
  }
  const String text = DigestToText(digest);
  // A checksum of zero means that none is known: whatever arrived is accepted.
  if (!mChecksum.IsZero() && digest != mChecksum) {
    if (mWeb) {
      PrintTraceAndError(u"[DL] Bad checksum : %ls (%ls) - %ls", mName.Str(), mUrl.Str(), text.Str());
    } else {
      PrintTraceAndError(u"[DL] Bad checksum : %ls - %ls", mName.Str(), text.Str());
    }
    KeptBlocks::Release(mBlocks, mData);
    mOutcome = kBadChecksum;
    return;
  }
  if (mVerbose) {
    if (mWeb) {
      PrintTrace(u"[DL] Finish resource : %ls (%ls) - %ls", mName.Str(), mUrl.Str(), text.Str());
    } else {
      PrintTrace(u"[DL] Finish resource : %ls - %ls", mName.Str(), text.Str());
    }
  }
  mOutcome = Store() ? kStored : kNotStored;
  KeptBlocks::Release(mBlocks, mData);
}

_bool DownloadCheck::Store() {
  if (mManager == _null) return _true;
  _byte* data = mData.Data();
  const _dword length = mData.Size();
  // No block means an empty resource; it is stored with length 0 before the steps below look into
  // the data.
  if (data == _null) return mManager->WriteResource(mName, _null, 0, mChecksum);
  // The key is applied in place and before the header test, since compression is looked for in the
  // result. Web bytes skip this step.
  if (!mWeb) {
    const DataKey key(mManager->GetDataKey());
    if (key.IsActive()) key.Apply(data, length, 0);
  }
  // The checksum passed on is that of the bytes as they arrived, not of the plain ones. When
  // decompression fails, control falls through to the last write.
  if (IsCompressedData(data, length)) {
    ByteBuffer plain;
    if (plain.Attach(data, length, _true) && DecompressBuffer(plain)) {
      return mWeb ? mManager->WriteLooseResource(mName, plain, mChecksum)
                  : mManager->WriteResource(mName, plain, mChecksum);
    }
    PrintTraceAndError(u"[DL] Decompress resource fail: %ls(%ls)", mName.Str(), mUrl.Str());
  }
  return mWeb ? mManager->WriteLooseResource(mName, data, length, mChecksum)
              : mManager->WriteResource(mName, data, length, mChecksum);
}

}  // namespace Orvex
