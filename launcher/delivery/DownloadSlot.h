#pragma once

// The launcher's one download slot for small things the UI thread polls:
// the server data, the plug-in installer, the launcher upgrade. Each start
// replaces the running download; the stage loop deletes it at the end of a
// cycle.

#include <string>

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/platform/ProgressCell.h"

namespace Orvex {

class WorkerThread;

enum : _long {
  _SLOT_NONE = 0,
  _SLOT_PLUGIN = 2,
  _SLOT_SERVER_DATA = 3,
  _SLOT_UPGRADE = 5,
};

// The script's server-data request (setInfoServer), in its order.
struct ServerDataRequest {
  String mUrlTemplate;
  String mParamName;
  String mAltParamName;
  String mStatusKey;
  String mStatusValue;
  String mSignTemplate;
};

class DownloadSlot {
 public:
  // A download's progress may sit at 0.0 or 0.5 this long before it counts
  // as stalled.
  static constexpr _dword kStallMilliseconds = 5000;
  // A server-data reply longer than this is refused as it arrives.
  static constexpr _dword kMaxServerDataBytes = 1u << 20;
  // The limit of the report request and of a fetched text.
  static constexpr _dword kSynchronousMilliseconds = 3000;
  // A fetched text keeps at most this many units, with its terminator.
  static constexpr _dword kTextUnits = 1024;

  DownloadSlot() = default;
  ~DownloadSlot() { Stop(); }
  DownloadSlot(const DownloadSlot&) = delete;
  DownloadSlot& operator=(const DownloadSlot&) = delete;

  // Stops and deletes the running download.
  void Stop();

  // The server data for the page: the request's address (with the page's
  // server and the signature) downloaded into the buffer, the cookie sent
  // to the request's host. Nothing without an address template.
  void StartServerData(const ServerDataRequest& request, const String& pageURL, const String& cookie);
  // A file (the plug-in installer) downloaded into the data directory,
  // fresh every time: an existing copy is deleted first. Nothing when the
  // address is empty.
  void StartFileDownload(const String& url, const String& file);

  // The report request: fetched once (3000 ms at most), the reply dropped.
  void StartReport(const String& url);
  // A short text (the published digest of the newest build) fetched in one
  // request of 3000 ms at most, read in the system code page; "" when the
  // address is empty or nothing arrived.
  String FetchText(const String& url);
  // The newest launcher build downloaded in the background and written to
  // file once complete (Poll answers true then, or when it stalls).
  void StartUpgradeDownload(const String& url, const String& file);
  // The progress of the running download (0 when none).
  _float Progress() const { return mProgress.Load(); }

  // One poll of the UI thread: true once a download of the server data is
  // complete (its bytes are in Buffer()); a file download is written (after
  // decompression) and answers false, except the launcher upgrade, which
  // answers true. A download stuck at 0.0 or 0.5 for kStallMilliseconds
  // stays in place; a stuck upgrade answers true. A refused download (its
  // server's certificate, or a step down to http) ends at once, nothing of
  // it kept or written: Refused() and ErrorText() tell, the error log has
  // the text once, and the poll answers as for a completed one.
  _bool Poll(_dword now);

  // The address that ends a refusal's text ("... refused, contact <it>").
  void SetSupport(const String& support) { mSupport = support; }
  // Whether the last download or fetched text was refused; cleared by the
  // next start.
  _bool Refused() const { return mRefused; }
  // The refusal's text, "" when none.
  const String& ErrorText() const { return mErrorText; }

  _long Kind() const { return mKind; }
  const NamedByteBuffer& Buffer() const { return mBuffer; }
  _bool IsRunning() const { return mDownload != nullptr; }
  // Whether the last file download was written.
  _bool WriteSucceeded() const { return mWriteSucceeded; }

 private:
  void Start(const String& url, const String& cookie, _long kind, _dword maxBytes = 0);
  void Refuse(_long kind);

  WorkerThread* mDownload = nullptr;
  ProgressCell mProgress;
  NamedByteBuffer mBuffer;
  String mTargetFile;
  String mUpgradeFile;
  _long mKind = _SLOT_NONE;
  _dword mStallStart = 0;
  _bool mWriteSucceeded = _false;
  _bool mRefused = _false;
  String mSupport;
  String mErrorText;
};

}  // namespace Orvex
