#pragma once

// Where the game's loader file comes from and whether the copy on disk is
// the announced one: the loader's address and digest, the loader directory,
// the download with its alternative hosts, and the revocation list that
// can still stop a loader after it has started. Everything runs on the UI
// thread; the downloads run on workers of the web download service and are
// polled from the game's idle turns.

#include "engine/common/Array.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/common/Types.h"
#include "engine/platform/ProgressCell.h"
#include "engine/platform/WebConnection.h"
#include "launcher/delivery/LoaderDirectory.h"

namespace Orvex {

class WorkerThread;

// The loader file's name in the loader directory.
extern const _char kLoaderFileName[];  // "tavrine.lod"

class LoaderSource {
 public:
  // Without progress for this long a download moves on to the next host.
  static constexpr _dword kStallMilliseconds = 5000;

  LoaderSource() = default;
  ~LoaderSource() { Release(); }
  LoaderSource(const LoaderSource&) = delete;
  LoaderSource& operator=(const LoaderSource&) = delete;

  // The remote address ("local:\\" and a path for a file on disk) and the
  // expected digest text; tabs at both ends of the address go.
  void SetSource(const String& url, const String& expectedMD5);
  // The support address that ends the download's refusal text (a setting:
  // release keeps it).
  void SetSupport(const String& support) { mSupport = support; }
  // The alternative hosts (from the loader parameter "cdnip").
  void SetMirrors(const Array<String>& mirrors);

  // Chooses, creates and enters the loader directory; the loader file is
  // kLoaderFileName in it. The current directory when appName is empty or
  // useCurrentPath is set; otherwise the one install.inf in the profile's
  // application directory names, or the first drive with more free
  // megabytes than sizeMB (recorded in that install.inf). False when the
  // directory cannot be entered (the loader file is then left empty).
  _bool ChooseDirectory(const String& appName, _long sizeMB, _bool useCurrentPath, LoaderDrives& drives);

  // True when the loader file is ready to load now (a local source that
  // exists, or a copy on disk with the expected digest, decompressed in
  // place when it was compressed); false when a download was started or
  // there is nothing to load (a local source that is missing sets the
  // error text and completes the progress, so that the text shows).
  _bool Prepare(_dword now);
  // One idle turn while no loader is loaded: true once a downloaded loader
  // with the expected digest has just been written to the loader file. A
  // wait without progress, or bytes with another digest, move the download
  // to the next host; once every host has given bytes with another digest
  // the download stops and the error text says so. A loader file in use
  // gets a second name, deleted at release. A failed write keeps the old
  // file and sets the error text.
  _bool PollDownload(_dword now);

  // After a loader has started: downloads the revocation list from url
  // (nothing when url is empty).
  void StartRevocationCheck(const String& url);
  // One tick: true once the list has arrived and names the loader file's
  // digest; the loader is then blocked and the error text is the entry's
  // message, or "Illegle loader, contact " and the support address.
  _bool PollRevocation(const String& support);

  // Stops the running download, releases the connection, deletes a loader
  // file written under a second name, and resets every field.
  void Release();

  const String& SourceURL() const { return mSourceURL; }
  const String& ExpectedMD5() const { return mExpectedMD5; }
  const String& LoaderFile() const { return mLoaderFile; }
  _bool DeleteAtUnload() const { return mDeleteAtUnload; }
  _bool Blocked() const { return mBlocked; }
  const String& ErrorText() const { return mErrorText; }
  void SetErrorText(const String& text) { mErrorText = text; }
  _float DownloadProgress() const { return mDownloadProgress.Load(); }
  _long MirrorIndex() const { return mMirrorIndex; }
  // The address of the running download attempt ("" when none).
  const String& AttemptURL() const { return mAttemptURL; }
  // A loader or revocation-list download is under way.
  _bool IsDownloading() const { return mDownload != nullptr; }

 private:
  enum class DownloadKind { kNone, kLoader, kRevocationList };

  void StartDownload(_dword now);
  void NextMirror(_dword now);
  // After a failed download: the next host, or once `failures` (counted
  // up here) passes the mirrors, the end with the refusal text and log line
  // (a "%ls" for the source address).
  void TryNextHost(_long& failures, _dword now, const _char* refusal, const _char* line);
  void StopDownload();
  // The downloaded bytes into the loader file, or beside it when it is in use.
  _bool WriteLoader();

  String mSourceURL;
  String mExpectedMD5;
  String mLoaderFile;
  _bool mDeleteAtUnload = _false;
  _bool mBlocked = _false;
  String mErrorText;
  ProgressCell mDownloadProgress;
  WorkerThread* mDownload = nullptr;
  DownloadKind mDownloadKind = DownloadKind::kNone;
  WebConnection mConnection = nullptr;
  NamedByteBuffer mDownloadBuffer;
  ProgressCell mRevocationProgress;
  _dword mStallStart = 0;
  _long mMirrorIndex = 0;
  _long mBadDownloads = 0;  // downloads in a row whose bytes had another digest
  _long mRefusedDownloads = 0;  // downloads refused (server certificate, no https)
  String mSupport;
  Array<String> mMirrors;
  String mAttemptURL;
};

}  // namespace Orvex
