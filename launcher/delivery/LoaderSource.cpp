#include "launcher/delivery/LoaderSource.h"

#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/DigestText.h"
#include "engine/platform/Directory.h"
#include "engine/platform/File.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/ThreadId.h"
#include "engine/platform/WebDownload.h"
#include "engine/platform/WholeFile.h"
#include "engine/platform/WorkerThread.h"
#include "engine/platform/WorkingDirectory.h"
#include "engine/storage/Compression.h"
#include "launcher/delivery/LoaderAddress.h"
#include "launcher/delivery/LoaderTrust.h"
#include "launcher/delivery/RevocationList.h"

namespace Orvex {

const _char kLoaderFileName[] = u"tavrine.lod";

namespace {

const _char kTemporarySuffix[] = u".tmp";

_bool EntryExists(StringPtr path) { return FileExists(path) || DirectoryExists(path); }

// The compare ignores case, so the announced digest may be in upper or lower case.
_bool MatchesDigest(const Digest& digest, const String& expected) {
  return String::Compare(DigestToText(digest), expected, _false) == 0;
}

Digest BufferDigest(const ByteBuffer& buffer) {
  // An empty buffer is hashed as zero bytes from a valid address, so the digest code is not handed
  // the buffer's own pointer when there is no data.
  static const _byte kNothing = 0;
  return Md5Stream(buffer.Size() != 0 ? buffer.Data() : &kNothing, buffer.Size());
}

_bool StartsCompressed(StringPtr path) {
  File file;
  _byte header[kCompressedHeaderSize];
  // A file that cannot be opened counts as not compressed, so a missing loader passes quietly
  // through DecompressInPlace.
  return file.OpenForRead(path) && file.Read(header, kCompressedHeaderSize) &&
         IsCompressedData(header, kCompressedHeaderSize);
}

// A compressed loader file becomes its plain form, written beside it first
// so that a failure leaves the file as it was.
void DecompressInPlace(const String& path) {
  if (!StartsCompressed(path)) return;
  NamedByteBuffer bytes;
  const String temporary = path + kTemporarySuffix;
  if (!ReadWholeFile(path, bytes) || !DecompressBuffer(bytes)) {
    PrintTrace(u"[MC] Loader file does not decompress: %ls", path.Str());
    return;
  }
  // The original is replaced only by the final move. If the write or the move fails, the temporary
  // file is removed and the compressed file stays.
  if (!WriteWholeFile(temporary, bytes.Data(), bytes.Size()) || !MoveFileTo(temporary, path)) {
    RemoveFile(temporary);
    PrintTrace(u"[MC] Decompressed loader file cannot be written: %ls", path.Str());
    return;
  }
  PrintTrace(u"[MC] Loader file decompressed: %ls", path.Str());
}

}  // namespace

void LoaderSource::SetSource(const String& url, const String& expectedMD5) {
  mSourceURL = url;
  mSourceURL.Trim(u"\t");
  mExpectedMD5 = expectedMD5;
}

void LoaderSource::SetMirrors(const Array<String>& mirrors) { mMirrors = mirrors; }

_bool LoaderSource::ChooseDirectory(const String& appName, _long sizeMB, _bool useCurrentPath,
                                    LoaderDrives& drives) {
  // Cleared first, so that after a failure Prepare and PollDownload see an empty path and do
  // nothing.
  mLoaderFile = u"";
  String directory = appName.IsEmpty() || useCurrentPath ? CurrentDirectory()
                                                          : ChooseLoaderDirectoryName(appName, sizeMB, drives);
  // Entering the directory changes the working directory of the whole process, so relative paths
  // resolve against it from here on.
  if (directory.IsEmpty() || !MakeDirectory(directory) || !ChangeDirectory(directory)) {
    PrintTraceAndError(u"[MC] Loader directory cannot be entered: %ls", directory.Str());
    return _false;
  }
  // The system's spelling of the directory wins.
  const String current = CurrentDirectory();
  if (!current.IsEmpty()) directory = current;
  // A drive root such as "c:\\" already ends in a separator; trimming it keeps the joined path
  // from having two.
  directory.TrimRight(u"\\/");
  mLoaderFile = directory + u"\\" + kLoaderFileName;
  PrintTrace(u"[MC] Loader file %ls", mLoaderFile.Str());
  return _true;
}

_bool LoaderSource::Prepare(_dword now) {
  if (mLoaderFile.IsEmpty()) return _false;
  String path;
  // A local source replaces mLoaderFile with its own path, and the expected digest plays no part
  // in the choice.
  if (LocalLoaderPath(mSourceURL, path)) {
    if (!FileExists(path)) {
      // Nothing to wait for: the loading screen shows why instead.
      PrintTraceAndError(u"[MC] Local loader file is missing: %ls", path.Str());
      mErrorText = String(u"Loader file is missing: ") + path;
      mDownloadProgress.Exchange(1.0f);
      return _false;
    }
    mDownloadProgress.Exchange(1.0f);
    mLoaderFile = path;
    PrintTrace(u"[MC] Loader from local file %ls", path.Str());
    return _true;
  }
  // Decompression comes before hashing because the expected digest is that of the plain bytes;
  // PollDownload keeps the same order.
  DecompressInPlace(mLoaderFile);
  const Digest digest = FileDigest(mLoaderFile);
  // The zero digest stands for a file that could not be read, so it is ruled out before the text
  // compare.
  if (!digest.IsZero() && MatchesDigest(digest, mExpectedMD5)) {
    mDownloadProgress.Exchange(1.0f);
    PrintTrace(u"[MC] Loader file is current: %ls", mLoaderFile.Str());
    return _true;
  }
  StartDownload(now);
  return _false;
}

void LoaderSource::StartDownload(_dword now) {
  if (mSourceURL.IsEmpty()) return;
  // The connection is made once and reused for later attempts until Release. Its Host header comes
  // from the source address, so a mirror is still asked for the original host's file.
  if (mConnection == nullptr) {
    mConnection = CreateConnection();
    const String host = LoaderHostHeader(mSourceURL);
    if (mConnection == nullptr) {
      PrintTraceAndError(u"[MC] No connection for the loader download");
    } else if (!host.IsEmpty()) {
      AddHeader(mConnection, String(u"Host: ") + host);
    }
  }
  // The old worker writes to the progress cell and the buffer, so it must be stopped before either
  // is reset.
  StopDownload();
  mDownloadProgress.Exchange(0.0f);
  mDownloadBuffer.Release();

  String url = mSourceURL;
  // Index 0 is the source address itself and index n is mMirrors[n - 1]. The count test falls back
  // to the source if a shorter mirror list was set meanwhile.
  if (mMirrorIndex >= 1 && mMirrors.Count() >= _dword(mMirrorIndex)) {
    url = MirrorAddress(url, mMirrors[_dword(mMirrorIndex - 1)]);
  }
  mAttemptURL = WithLoaderVersion(url);
  mStallStart = now;
  PrintTrace(u"[MC] Start download loader from %ls", mAttemptURL.Str());
  mDownload = DownloadToBuffer(mAttemptURL, &mDownloadBuffer, kWebAsynchronous, 0, -1, mConnection, u"",
                               &mDownloadProgress);
  // The kind is still kNone here, set by StopDownload, so a download that failed to start is not
  // polled and no other host is tried.
  if (mDownload == nullptr) {
    PrintTraceAndError(u"[MC] Download not started: %ls", mAttemptURL.Str());
    return;
  }
  mDownloadKind = DownloadKind::kLoader;
}

void LoaderSource::NextMirror(_dword now) {
  // The cycle has one place more than there are mirrors, for the source itself: with two mirrors
  // it runs 0, 1, 2, 0. Without mirrors it stays at 0 and the source is asked again.
  mMirrorIndex = _long((_dword(mMirrorIndex) + 1) % (mMirrors.Count() + 1));
  StartDownload(now);
}

// Does nothing more than clear the kind when no worker exists, so callers need not check. The
// buffer is left alone, because both polls read the downloaded bytes after this call.
void LoaderSource::StopDownload() {
  mDownloadKind = DownloadKind::kNone;
  if (mDownload == nullptr) return;
  mDownload->Stop();
  delete mDownload;
  mDownload = nullptr;
}

_bool LoaderSource::PollDownload(_dword now) {
  if (mLoaderFile.IsEmpty() || mDownload == nullptr || mDownloadKind != DownloadKind::kLoader || mBlocked) {
    return _false;
  }
  const _float progress = mDownloadProgress.Load();
  if (mDownloadProgress.IsRefused()) {
    // A refused certificate is final for that host; another may serve.
    TryNextHost(mRefusedDownloads, now, u"Loader download refused, contact",
                u"[MC] Every host of the loader was refused: %ls");
    return _false;
  }
  if (progress == 0.0f) {
    if (_long(now - mStallStart) >= _long(kStallMilliseconds)) {
      PrintTrace(u"[MC] Loader download without progress for %d ms: %ls", _long(now - mStallStart),
                 mAttemptURL.Str());
      NextMirror(now);
    }
    return _false;
  }
  // The next wait without progress starts from here.
  mStallStart = now;
  if (progress != 1.0f) return _false;

  StopDownload();
  if (IsCompressedData(mDownloadBuffer.Data(), mDownloadBuffer.Size()) && !DecompressBuffer(mDownloadBuffer)) {
    PrintTrace(u"[MC] Downloaded loader does not decompress: %ls", mAttemptURL.Str());
  }
  const String digest = DigestToText(BufferDigest(mDownloadBuffer));
  if (String::Compare(digest, mExpectedMD5, _false) != 0) {
    PrintTrace(u"[MC] Downloaded loader has digest %ls, not %ls: %ls", digest.Str(), mExpectedMD5.Str(),
               mAttemptURL.Str());
    // Once every host gave other bytes, asking again changes nothing.
    TryNextHost(mBadDownloads, now, u"Loader download failed, contact",
                u"[MC] No host gave the announced loader: %ls");
    return _false;
  }
  return WriteLoader();
}

void LoaderSource::TryNextHost(_long& failures, _dword now, const _char* refusal, const _char* line) {
  if (++failures <= _long(mMirrors.Count())) {
    NextMirror(now);
    return;
  }
  StopDownload();
  mErrorText = RefusalText(refusal, mSupport);
  mDownloadProgress.Exchange(1.0f);
  mDownloadBuffer.Release();
  PrintTraceAndError(line, mSourceURL.Str());
}

// Writes a temporary file beside the target and moves it into place, so a partly written loader
// never carries the final name. Failures that leave no usable file end at the bottom, where the
// temporary file is removed and the error text set.
_bool LoaderSource::WriteLoader() {
  const String temporary = mLoaderFile + kTemporarySuffix;
  if (WriteWholeFile(temporary, mDownloadBuffer.Data(), mDownloadBuffer.Size())) {
    // Read-only is no reason to keep an old loader.
    if (FileExists(mLoaderFile)) SetNormalAttributes(mLoaderFile);
    if (MoveFileTo(temporary, mLoaderFile)) {
      PrintTrace(u"[MC] Loader saved to %ls, %d bytes", mLoaderFile.Str(), _long(mDownloadBuffer.Size()));
      return _true;
    }
    // If the move failed although nothing has the target's name, the cause is not a file in use,
    // and a second name is not tried.
    if (EntryExists(mLoaderFile)) {
      // The old file is in use: the new one goes beside it for this run.
      const String second = StringFormatter::Format(u"%ls-%.8x.%ls", PathWithoutExtension(mLoaderFile).Str(),
                                                    CurrentThreadId(), PathExtension(mLoaderFile).Str());
      if (MoveFileTo(temporary, second)) {
        PrintTrace(u"[MC] Loader file %ls is in use; saved to %ls", mLoaderFile.Str(), second.Str());
        // From here on the second file is the loader file: PollRevocation hashes it and Release
        // deletes it.
        mLoaderFile = second;
        mDeleteAtUnload = _true;
        return _true;
      }
    }
  }
  RemoveFile(temporary);
  PrintTraceAndError(u"[MC] Loader file cannot be written: %ls", mLoaderFile.Str());
  mErrorText = String(u"Loader file cannot be written: ") + mLoaderFile;
  return _false;
}

void LoaderSource::StartRevocationCheck(const String& url) {
  if (url.IsEmpty()) return;
  StopDownload();
  mDownloadBuffer.Release();
  mRevocationProgress.Exchange(0.0f);
  PrintTrace(u"[MC] Start revocation check from %ls", url.Str());
  // The list is the maker's: no connection of the operator's, no cookie.
  mDownload = DownloadToBuffer(url, &mDownloadBuffer, kWebAsynchronous, 0, -1, WebConnection(), u"",
                               &mRevocationProgress, kMaxRevocationListBytes);
  if (mDownload == nullptr) {
    PrintTraceAndError(u"[MC] Download not started: %ls", url.Str());
    return;
  }
  mDownloadKind = DownloadKind::kRevocationList;
}

_bool LoaderSource::PollRevocation(const String& support) {
  if (mDownloadKind != DownloadKind::kRevocationList || mBlocked || !mRevocationProgress.IsComplete()) {
    return _false;
  }
  mRevocationProgress.Exchange(0.0f);
  // This also resets the kind, so a list is judged once and later ticks return at the top.
  StopDownload();
  if (mDownloadBuffer.Size() < 16) return _false;
  const std::vector<RevocationEntry> list = ReadRevocationList(mDownloadBuffer.Data(), mDownloadBuffer.Size());
  // The digest is taken from the file on disk at this moment, not from the announced text, so a
  // loader from a local source is checked too.
  const RevocationEntry* entry = FindRevocation(list, FileDigest(mLoaderFile));
  if (entry == _null) {
    PrintTrace(u"[MC] Revocation list of %d entries does not name the loader", _long(list.size()));
    return _false;
  }
  mErrorText = entry->mMessage.IsEmpty() ? RefusalText(u"Illegle loader, contact", support) : entry->mMessage;
  // Until Release clears it, this flag makes both polls return false.
  mBlocked = _true;
  PrintTraceAndError(u"[MC] Loader %ls is revoked: %ls", mLoaderFile.Str(), mErrorText.Str());
  return _true;
}

void LoaderSource::Release() {
  StopDownload();
  if (mConnection != nullptr) {
    ReleaseConnection(mConnection);
    mConnection = nullptr;
  }
  if (mDeleteAtUnload && !mLoaderFile.IsEmpty() && !RemoveFile(mLoaderFile)) {
    PrintTrace(u"[MC] Loader file cannot be deleted: %ls", mLoaderFile.Str());
  }
  mSourceURL = u"";
  mExpectedMD5 = u"";
  mLoaderFile = u"";
  mDeleteAtUnload = _false;
  mBlocked = _false;
  mErrorText = u"";
  mDownloadProgress.Exchange(0.0f);
  mDownloadBuffer.Release();
  mRevocationProgress.Exchange(0.0f);
  mStallStart = 0;
  mMirrorIndex = 0;
  mBadDownloads = 0;
  mRefusedDownloads = 0;
  mMirrors.Clear();
  mAttemptURL = u"";
}

}  // namespace Orvex
