#include "engine/storage/DownloadCheck.h"

#include "engine/common/ByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/platform/DigestText.h"
#include "engine/storage/Compression.h"
#include "engine/storage/CompressionFormat.h"
#include "engine/storage/DataKey.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/DownloadRes.h"
#include "engine/storage/IResourceManager.h"

namespace Orvex {

DownloadCheck::DownloadCheck(DownloadRes* res)
    : mRes(res),
      mManager(res->Store() != _null ? res->Store()->mManager : _null),
      mStream(res->TakeStream()),
      mName(res->mName),
      mUrl(res->mUrl),
      mChecksum(res->mChecksum),
      mWeb(res->mWeb),
      mVerbose(res->Store() != _null && res->Store()->mVerbose) {}

DownloadCheck::~DownloadCheck() { DropStream(); }

void DownloadCheck::DropStream() {
  if (mStream == _null) return;
  if (mManager != _null) {
    mManager->Release(mStream);
  } else {
    Orvex::ReleaseStream(mStream);
  }
  mStream = _null;
}

void DownloadCheck::Run() {
  if (mOutcome != kPending) return;
  const _byte* data = _null;
  _dword length = 0;
  if (mStream != _null) {
    data = mStream->GetBuffer();
    length = data != _null ? mStream->GetLength() : 0;
  }
  const Digest digest = Md5Stream(data, length);
  const String text = DigestToText(digest);
  if (!mChecksum.IsZero() && digest != mChecksum) {
    if (mWeb) {
      PrintTraceAndError(u"[DL] Bad checksum : %ls (%ls) - %ls", mName.Str(), mUrl.Str(), text.Str());
    } else {
      PrintTraceAndError(u"[DL] Bad checksum : %ls - %ls", mName.Str(), text.Str());
    }
    DropStream();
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
  DropStream();
}

_bool DownloadCheck::Store() {
  if (mManager == _null) return _true;
  if (mStream == _null || mStream->GetBuffer() == _null) return mManager->WriteResource(mName, _null, 0, mChecksum);
  _byte* data = mStream->GetBuffer();
  const _dword length = mStream->GetLength();
  if (!mWeb) {
    const DataKey key(mManager->GetDataKey());
    if (key.IsActive()) key.Apply(data, length, 0);
  }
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
