#include "engine/storage/DownloadRes.h"

#include "engine/common/ByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/platform/DigestText.h"
#include "engine/storage/Compression.h"
#include "engine/storage/CompressionFormat.h"
#include "engine/storage/DataKey.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/IResourceManager.h"

namespace Orvex {

DownloadRes::DownloadRes(const DownloadStore* store, StringPtr name, StringPtr url, _bool web, _long length,
                         _long offset, const Digest& checksum)
    : mName(name.Str()),
      mUrl(url.Str()),
      mWeb(web),
      mLength(web ? -1 : length),
      mOffset(offset),
      mChecksum(checksum),
      mStore(store) {}

DownloadRes::~DownloadRes() { DropStream(); }

void DownloadRes::DropStream() {
  if (mStream == _null) return;
  if (mStore != _null && mStore->mManager != _null) {
    mStore->mManager->Release(mStream);
  } else {
    Orvex::ReleaseStream(mStream);
  }
  mStream = _null;
}

DownloadRes::WriteResult DownloadRes::Write(const void* data, _dword length, _dword offset) {
  if (mFailed) return kGivenUp;
  if (mLength < 0) {
    mLength = _long(length);
    mFinished = length;
  } else {
    const _dword total = _dword(mLength);
    mFinished = length >= total - mFinished ? total : mFinished + length;
  }
  if (data != _null && length != 0) {
    if (mStream == _null && mStore != _null && mStore->mManager != _null) {
      mStream = mStore->mManager->NewMemStream(mName, _dword(mLength), mChecksum);
    }
    const _dword total = _dword(mLength);
    if (mStream != _null && offset < total) {
      mStream->Write(data, length <= total - offset ? length : total - offset, offset);
    }
  }
  return mFinished == _dword(mLength) ? Finish() : kCollecting;
}

DownloadRes::WriteResult DownloadRes::Finish() {
  ByteBuffer bytes;
  const _byte* data = _null;
  _dword length = 0;
  if (mStream != _null) {
    data = mStream->GetBuffer();
    length = data != _null ? mStream->GetLength() : 0;
  }
  const Digest digest = Md5Stream(data, length);
  const _bool verbose = mStore != _null && mStore->mVerbose;
  const String text = DigestToText(digest);
  if (!mChecksum.IsZero() && digest != mChecksum) {
    if (mWeb) {
      PrintTraceAndError(u"[DL] Bad checksum : %ls (%ls) - %ls", mName.Str(), mUrl.Str(), text.Str());
    } else {
      PrintTraceAndError(u"[DL] Bad checksum : %ls - %ls", mName.Str(), text.Str());
    }
    if (++mChecksumFailures >= kMaxChecksumFailures || mLength == 0) {
      // Fetching again cannot mend an empty resource, nor one whose source
      // keeps sending other bytes.
      GiveUp(u"bad checksum");
      return kGivenUp;
    }
    DropStream();
    mFinished = 0;
    return kChecksumFailed;
  }
  if (verbose) {
    if (mWeb) {
      PrintTrace(u"[DL] Finish resource : %ls (%ls) - %ls", mName.Str(), mUrl.Str(), text.Str());
    } else {
      PrintTrace(u"[DL] Finish resource : %ls - %ls", mName.Str(), text.Str());
    }
  }
  if (!Store()) {
    GiveUp(u"cannot store");
    return kGivenUp;
  }
  return kFinished;
}

_bool DownloadRes::Store() {
  IResourceManager* manager = mStore != _null ? mStore->mManager : _null;
  if (manager == _null) {
    DropStream();
    return _true;
  }
  if (mStream == _null || mStream->GetBuffer() == _null) {
    const _bool stored = manager->WriteResource(mName, _null, 0, mChecksum);
    DropStream();
    return stored;
  }
  _byte* data = mStream->GetBuffer();
  const _dword length = mStream->GetLength();
  if (!mWeb) {
    const DataKey key(manager->GetDataKey());
    if (key.IsActive()) key.Apply(data, length, 0);
  }
  if (IsCompressedData(data, length)) {
    ByteBuffer plain;
    if (plain.Attach(data, length, _true) && DecompressBuffer(plain)) {
      const _bool stored = mWeb ? manager->WriteLooseResource(mName, plain, mChecksum)
                                : manager->WriteResource(mName, plain, mChecksum);
      DropStream();
      return stored;
    }
    PrintTraceAndError(u"[DL] Decompress resource fail: %ls(%ls)", mName.Str(), mUrl.Str());
  }
  const _bool stored = mWeb ? manager->WriteLooseResource(mName, data, length, mChecksum)
                            : manager->WriteResource(mName, data, length, mChecksum);
  DropStream();
  return stored;
}

DownloadRes::WriteResult DownloadRes::Reset() {
  DropStream();
  mFinished = 0;
  if (mLength == 0 && !mFailed) return Finish();
  return kCollecting;
}

void DownloadRes::GiveUp(const char16_t* reason) {
  if (mFailed) return;
  mFailed = _true;
  DropStream();
  mFinished = 0;
  PrintTraceAndError(u"[DL] Resource failed : %ls (%ls)", mName.Str(), reason);
}

}  // namespace Orvex
