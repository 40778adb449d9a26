/*
 * Serves byte ranges of a local package file, or whole resources from a folder, and hands the
 * bytes to OnData. The constructor settles which: an open mFile means a package, a name without an
 * open file means a folder, and with neither Download fails.
 */
#include "engine/storage/CopyDownloader.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WholeFile.h"
#include "engine/storage/WebDownloader.h"

namespace Orvex {

CopyDownloader::CopyDownloader(ResourceLock* lock, StringPtr path, _dword id) : Downloader(lock, u"", id) {
  String base;
  WebDownloader::SplitBase(path, base, mBaseOffset);
  if (!base.IsEmpty() && FileExists(base) && mFile.OpenForRead(base)) {
    SetName(base);
  } else if (!base.IsEmpty() && DirectoryExists(base)) {
    SetName(base);
  }
}

// Called here because mFile and mBlock, which Download uses, are destroyed right after this body.
CopyDownloader::~CopyDownloader() { Shutdown(); }

_bool CopyDownloader::Download(DownloadRequest& request) {
  if (mFile.IsOpen()) {
    if (!request.IsRange() || request.mEnd <= request.mStart) return _false;
    const _dword length = _dword(request.mEnd - request.mStart);
    // Request offsets count from the package's start: with a base offset of 4096, byte 65536 is
    // read at 69632.
    const _qword at = _qword(request.mStart) + (mBaseOffset > 0 ? _qword(mBaseOffset) : 0);
    if (mBlock.Size() < length && !mBlock.Create(length)) return _false;
    _dword done = 0;
    const _bool read = mFile.Seek(at) && mFile.Read(mBlock.Data(), length, &done);
    // A short file still gives what it holds; the rest counts as missing,
    // and the file's size tells where the package ends here.
    if (read && done != 0) OnData(request, mBlock.Data(), done, 0);
    if (read && done != length) {
      const _qword size = mFile.Size();
      const _qword start = mBaseOffset > 0 ? _qword(mBaseOffset) : 0;
      const _qword held = size > start ? size - start : 0;
      // For a 100000-byte file without base offset, a request for [65536, 131072) reads 34464
      // bytes and reports 100000. The smaller value wins, so the size never goes past what was
      // read.
      request.mSourceSize = held < _qword(request.mStart) + done ? _long(held) : _long(_qword(request.mStart) + done);
    }
    return read && done == length;
  }
  if (GetName().IsEmpty() || request.mName.IsEmpty()) return _false;
  NamedByteBuffer bytes;
  if (!ReadWholeFile(CanonicalPath(String(GetName()) + u"\\" + request.mName.Str()), bytes)) return _false;
  OnData(request, bytes.Data(), bytes.Size(), 0);
  return _true;
}

}  // namespace Orvex
