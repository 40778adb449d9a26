#pragma once

// The launcher's self-upgrade chain and its self-installation. Three
// processes take part: the running build (normal start) fetches the newest
// build into the profile folder, checks it and starts it with "/copy"; that
// build (copy mode) puts itself in the old build's place by one move and
// starts it there with "/delete"; the replaced program (delete mode)
// removes the downloaded copy and goes on as a normal start. The old build
// stays as a backup beside its file until its successor has reported that
// it started; if the successor does not start, the backup is put back.

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

// What the chain asks of the system: the downloads, the copy window, the
// trust check, process starts and single-move replacement.
class UpgradeSystem {
 public:
  virtual ~UpgradeSystem() = default;

  // The report request (the reply is dropped).
  virtual void Report(const String& url) = 0;
  // The published digest text, "" when nothing arrived.
  virtual String FetchText(const String& url) = 0;
  // Downloads url into file while the copy window's messages are handled
  // and its progress follows the download; returns when the file is
  // written or the download stalled (true), or when the user closed the
  // window or the download was refused (false).
  virtual _bool Download(const String& url, const String& file) = 0;
  // Opens the downloaded build once and holds it (nobody may write,
  // rename or delete it) until ReleaseHeld; false when it cannot be held.
  virtual _bool Hold(const String& file) = 0;
  // The digest text of the held bytes; "" when they cannot be read.
  virtual String HeldDigest() = 0;
  // Whether the held bytes pass the program's trust settings; a refusal is
  // logged by the check.
  virtual _bool HeldTrusted() = 0;
  virtual void ReleaseHeld() = 0;
  // The running program's bytes, read through a hold of its file that lasts
  // until ReleaseProgram (in copy mode it is taken before this process
  // reports in, while its starter still holds the checked file).
  virtual _bool ReadProgram(NamedByteBuffer& bytes) = 0;
  virtual void ReleaseProgram() = 0;
  // Starts the command line and waits (bounded) until the new process
  // reports that it reached its start mode. False when it did not start or
  // ended before reporting.
  virtual _bool StartConfirmed(const String& commandLine) = 0;
  // Replaces target by source in one move, written through to the disk.
  virtual _bool ReplaceByMove(StringPtr source, StringPtr target) = 0;
  // The copy window's progress bar.
  virtual void SetProgress(_float fraction) = 0;
  // Takes and dispatches one waiting window message, if any.
  virtual void HandleOneMessage() = 0;
  // Milliseconds of a steady clock.
  virtual _dword Now() = 0;
  // A named point of the chain (see UpgradeCheckpoint in the Windows
  // program: it can end the process there, to test an interrupted chain).
  virtual void Checkpoint(const char* step) = 0;
  // The desktop shortcut named name for target.
  virtual void CreateShortcut(const String& name, const String& target) = 0;
};

struct UpgradeSettings {
  String mProgramPath;    // the running program's full path
  String mProfile;        // the user's profile folder
  String mAppName;
  String mFileName;
  String mTitle;
  String mUpgradeURL;
  String mUpgradeMD5URL;
  String mReportURL;
  String mPassArgs;
  String mSwitchLine;     // the first line of mc.cfg ("" when none)
  _bool mCopyWindow = _false;  // frame window 6 exists
};

// How long copy and delete mode keep trying a file in use.
constexpr _dword kUpgradeRetryMilliseconds = 3000;

// Exactly 32 hexadecimal digits (either case), nothing else.
_bool IsDigestText(StringPtr text);

// "<profile>\orvex\<appName>\<fileName>[<digest>].exe".
String UpgradeFileName(const UpgradeSettings& settings, StringPtr digest);
// The files kept beside a program while it is replaced: the new bytes
// before their move, and the old build until its successor has started.
String ReplacementFileName(StringPtr program);
String BackupFileName(StringPtr program);
// A build that was rolled back is moved aside to this name (it may still
// run), and its digest text is kept in the record, so that the same build
// is not tried again.
String FailedFileName(StringPtr program);
String RolledBackFileName(StringPtr program);
// The recorded digest text of the build rolled back last; "" when none.
String RolledBackDigest(StringPtr program);

// "\"<upgrade file>\" [passArgs ]/copy <program>".
String UpgradeCommandLine(StringPtr upgradeFile, StringPtr passArgs, StringPtr program);
// "\"<target>\" <passArgs> /delete <program>" (two spaces without passArgs).
String DeleteCommandLine(StringPtr target, StringPtr passArgs, StringPtr program);
// "\"<program>\" <passArgs>": a normal start.
String NormalCommandLine(StringPtr program, StringPtr passArgs);

// Normal start. True when the new build started and the running one is to
// end (exit state 2).
_bool CheckForUpgrade(const UpgradeSettings& settings, UpgradeSystem& system);

// Copy mode, run by the new build: replaces target by the running program's
// bytes and starts it with "/delete". True when it started (the running one
// is to end); false when the target could not be replaced (the new build
// goes on as a normal start) or was put back after a failed start and the
// old build could not be started either.
_bool CopyOver(const UpgradeSettings& settings, StringPtr target, UpgradeSystem& system);

// Delete mode: removes the downloaded build (retried while it is in use).
// The old build's backup stays until ConfirmUpgrade.
void DeleteOld(const UpgradeSettings& settings, StringPtr path, UpgradeSystem& system);

// Called when a start has reached its first stage: a new build has run a
// whole start, so the old build's backup goes.
void ConfirmUpgrade(const UpgradeSettings& settings);

// A normal start that finds the old build's backup: a new build never
// completed a start (it failed after reporting in, hung, or its copy-mode
// starter was killed). The old build is put back, the new one's digest
// recorded, and the old build started; true when the running one is to
// end. A backup of this very build is merely removed.
_bool RollBackUnconfirmed(const UpgradeSettings& settings, UpgradeSystem& system);

// Leftovers of an interrupted chain beside the running program: a partly
// written replacement and a rolled-back build that no longer runs. A
// normal start removes them.
void RemoveUpgradeLeftovers(const UpgradeSettings& settings);

// The copy of the running program in the data directory (the current one)
// under fileName, with its desktop shortcut.
void InstallSelf(const UpgradeSettings& settings, StringPtr dataDirectory, UpgradeSystem& system);

}  // namespace Orvex
