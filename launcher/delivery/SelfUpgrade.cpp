#include "launcher/delivery/SelfUpgrade.h"

#include <cstring>

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/platform/DigestText.h"
#include "engine/platform/File.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WholeFile.h"

namespace Orvex {

namespace {

const _float kDownloadStarts = 0.1f;
const _float kCheckEnds = 0.9f;

_bool IsHexDigit(_char c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

String InFolder(StringPtr folder, StringPtr name) {
  String path(folder);
  if (!path.IsEmpty() && path.Str()[path.Length() - 1] != u'\\') path += u"\\";
  path += name.Str();
  return path;
}

// Keeps the digest text of a build that was rolled back beside the program.
void RecordRolledBack(StringPtr program, const String& digest) {
  char record[kDigestTextLength];
  for (_dword i = 0; i < kDigestTextLength && i < digest.Length(); ++i) record[i] = char(digest.Str()[i]);
  const String file = RolledBackFileName(program);
  if (digest.Length() != kDigestTextLength || !WriteWholeFile(file, record, kDigestTextLength)) {
    PrintTrace(u"[MC] Rollback record %ls not written", file.Str());
  }
}

// The program's name with an ending added: the files kept beside it.
String Beside(StringPtr program, const _char* ending) {
  String path(program);
  path += ending;
  return path;
}

_bool SameBytes(const NamedByteBuffer& a, const NamedByteBuffer& b) {
  return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), a.Size()) == 0);
}

// Tries the step until it succeeds or the retry time is over, handling one
// window message between the tries (the other instance may still be ending).
template <typename Step>
_bool Retry(UpgradeSystem& system, Step step) {
  const _dword start = system.Now();
  for (;;) {
    if (step()) return _true;
    if (system.Now() - start >= kUpgradeRetryMilliseconds) return _false;
    system.HandleOneMessage();
  }
}

// Removes a file that another process may still hold for a moment.
_bool RemoveSoon(UpgradeSystem& system, StringPtr path) {
  return Retry(system, [&] { return (RemoveFile(path), !FileExists(path)); });
}

// Writes bytes beside target and moves them over it in one step, so that
// target is always either the old or the new file. The new file reaches the
// disk before the move. The checkpoint, when named, lies between the two.
_bool ReplaceWithBytes(UpgradeSystem& system, const NamedByteBuffer& bytes, StringPtr target, const char* step) {
  const String replacement = ReplacementFileName(target);
  // A leftover of an interrupted run (even a read-only one) goes first.
  RemoveFile(replacement);
  if (!WriteWholeFileFlushed(replacement, bytes.Data(), bytes.Size())) {
    RemoveFile(replacement);
    return _false;
  }
  if (step != _null) system.Checkpoint(step);
  if (system.ReplaceByMove(replacement, target)) return _true;
  RemoveFile(replacement);
  return _false;
}

}  // namespace

_bool IsDigestText(StringPtr text) {
  if (text.Length() != kDigestTextLength) return _false;
  for (_dword i = 0; i < kDigestTextLength; ++i) {
    if (!IsHexDigit(text.Str()[i])) return _false;
  }
  return _true;
}

String UpgradeFileName(const UpgradeSettings& settings, StringPtr digest) {
  String path = InFolder(settings.mProfile, u"orvex");
  path = InFolder(path, settings.mAppName);
  path = InFolder(path, settings.mFileName);
  path += u"[";
  path += digest.Str();
  path += u"].exe";
  return path;
}

String ReplacementFileName(StringPtr program) { return Beside(program, u".new"); }

String BackupFileName(StringPtr program) { return Beside(program, u".old"); }

String FailedFileName(StringPtr program) { return Beside(program, u".failed"); }

String RolledBackFileName(StringPtr program) { return Beside(program, u".rolledback"); }

String RolledBackDigest(StringPtr program) {
  // A file anyone may write: read at most a digest's worth, take only a
  // digest text.
  File file;
  if (!file.OpenForRead(RolledBackFileName(program))) return String();
  char bytes[kDigestTextLength];
  _dword got = 0;
  if (file.Size() != kDigestTextLength || !file.Read(bytes, kDigestTextLength, &got) || got != kDigestTextLength) {
    return String();
  }
  String text;
  for (char c : bytes) text += _char(_byte(c));
  return IsDigestText(text) ? text : String();
}

String UpgradeCommandLine(StringPtr upgradeFile, StringPtr passArgs, StringPtr program) {
  String line(u"\"");
  line += upgradeFile.Str();
  line += u"\" ";
  if (!passArgs.IsEmpty()) {
    line += passArgs.Str();
    line += u" ";
  }
  line += u"/copy ";
  line += program.Str();
  return line;
}

String DeleteCommandLine(StringPtr target, StringPtr passArgs, StringPtr program) {
  String line(u"\"");
  line += target.Str();
  line += u"\" ";
  line += passArgs.Str();
  line += u" /delete ";
  line += program.Str();
  return line;
}

String NormalCommandLine(StringPtr program, StringPtr passArgs) {
  String line(u"\"");
  line += program.Str();
  line += u"\"";
  if (!passArgs.IsEmpty()) {
    line += u" ";
    line += passArgs.Str();
  }
  return line;
}

_bool CheckForUpgrade(const UpgradeSettings& settings, UpgradeSystem& system) {
  if (!settings.mCopyWindow) return _false;
  system.Report(settings.mReportURL);
  if (settings.mSwitchLine.IndexOf(u"noautoupgrade") >= 0) {
    PrintTrace(u"[MC] Upgrade disabled by local config");
    system.SetProgress(kCheckEnds);
    return _false;
  }
  // The text names a file: only a digest text is taken.
  const String remote = system.FetchText(settings.mUpgradeMD5URL);
  if (!IsDigestText(remote)) {
    PrintTrace(u"[MC] Get mc md5 fail %ls", remote.Str());
    system.SetProgress(kCheckEnds);
    return _false;
  }
  const String local = DigestToText(FileDigest(settings.mProgramPath));
  PrintTrace(u"[MC] Local mc md5 %ls, remote mc md5 %ls", local.Str(), remote.Str());
  const String file = UpgradeFileName(settings, remote);
  if (local == remote) {
    // A copy of this very build is what an interrupted chain leaves.
    if (FileExists(file) && file != settings.mProgramPath) RemoveFile(file);
    system.SetProgress(kCheckEnds);
    return _false;
  }

  if (RolledBackDigest(settings.mProgramPath) == remote) {
    PrintTrace(u"[MC] Upgrade to md5 %ls was rolled back, it is not tried again", remote.Str());
    system.SetProgress(kCheckEnds);
    return _false;
  }

  system.SetProgress(kDownloadStarts);
  const _bool finished = system.Download(settings.mUpgradeURL, file);
  system.Checkpoint("downloaded");
  _bool started = _false;
  // From here on the file is held: its digest, its trust check and the
  // start all concern the same bytes.
  if (!finished) {
    RemoveFile(file);
  } else if (!system.Hold(file)) {
    PrintTraceAndError(u"[MC] MC download %ls cannot be held against changes", file.Str());
    RemoveFile(file);
  } else {
    const String downloaded = system.HeldDigest();
    if (downloaded != remote) {
      PrintTrace(u"[MC] MC download fail, md5 %ls mismatch %ls", downloaded.Str(), remote.Str());
    } else if (!system.HeldTrusted()) {
      PrintTraceAndError(u"[MC] MC download refused by the trust check: %ls", file.Str());
    } else if (!system.StartConfirmed(UpgradeCommandLine(file, settings.mPassArgs, settings.mProgramPath))) {
      PrintTraceAndError(u"[MC] MC upgrade did not start: %ls", file.Str());
    } else {
      started = _true;
    }
    system.ReleaseHeld();
    if (!started) RemoveSoon(system, file);
  }
  system.SetProgress(kCheckEnds);
  return started;
}

_bool CopyOver(const UpgradeSettings& settings, StringPtr target, UpgradeSystem& system) {
  // The bytes that were checked: read through this process's hold of its
  // own file, not from the path again.
  NamedByteBuffer self;
  NamedByteBuffer old;
  if (!system.ReadProgram(self)) {
    PrintTraceAndError(u"[MC] Copy failed, cannot read %ls", settings.mProgramPath.Str());
    return _false;
  }
  PrintTrace(u"[MC] Copy of md5 %ls to %ls", DigestToText(Md5Stream(self.Data(), self.Size())).Str(), target.Str());
  if (ReadWholeFile(target, old) && SameBytes(self, old)) return _false;

  // The old build stays as a backup until its successor has started.
  const String backup = BackupFileName(target);
  const _bool replaced = Retry(system, [&] {
    RemoveFile(backup);
    if (FileExists(target) && !CopyFileTo(target, backup)) return _false;
    return ReplaceWithBytes(system, self, target, "copying");
  });
  if (!replaced) {
    PrintTraceAndError(u"[MC] Copy to %ls failed", target.Str());
    RemoveFile(backup);
    return _false;
  }
  system.Checkpoint("replaced");
  const String next = DeleteCommandLine(target, settings.mPassArgs, settings.mProgramPath);
  if (system.StartConfirmed(next)) return _true;

  // The new build did not start in its place: the old one goes back and
  // starts, removing this copy ("/delete") instead of upgrading again, and
  // this build is not tried again.
  PrintTraceAndError(u"[MC] New build did not start from %ls, the old build is put back", target.Str());
  RecordRolledBack(target, DigestToText(Md5Stream(self.Data(), self.Size())));
  // The ended build's file may stay held for a moment.
  if (!Retry(system, [&] { return system.ReplaceByMove(backup, target); })) {
    PrintTraceAndError(u"[MC] Backup %ls not put back", backup.Str());
    return _false;
  }
  if (system.StartConfirmed(next)) return _true;
  PrintTraceAndError(u"[MC] Old build did not start from %ls", target.Str());
  return _false;
}

void DeleteOld(const UpgradeSettings& settings, StringPtr path, UpgradeSystem& system) {
  if (path.IsEmpty()) return;
  system.Checkpoint("deleting");
  if (!RemoveSoon(system, path)) {
    PrintTraceAndError(u"[MC] Delete %ls failed", path.Str());
    return;
  }
  // The old build's backup stays until this build reaches its first stage.
  RemoveUpgradeLeftovers(settings);
}

void ConfirmUpgrade(const UpgradeSettings& settings) {
  const String backup = BackupFileName(settings.mProgramPath);
  if (!FileExists(backup)) return;
  if (RemoveFile(backup)) {
    PrintTrace(u"[MC] Upgrade confirmed by a whole start, backup %ls removed", backup.Str());
  } else {
    PrintTrace(u"[MC] Upgrade confirmed, backup %ls not removed", backup.Str());
  }
}

_bool RollBackUnconfirmed(const UpgradeSettings& settings, UpgradeSystem& system) {
  const String& program = settings.mProgramPath;
  const String backup = BackupFileName(program);
  if (!FileExists(backup)) return _false;
  NamedByteBuffer self;
  NamedByteBuffer old;
  if (!system.ReadProgram(self)) {
    PrintTraceAndError(u"[MC] Rollback check failed, cannot read %ls", program.Str());
    return _false;
  }
  if (ReadWholeFile(backup, old) && SameBytes(self, old)) {
    // An interrupted copy left a backup of this very build.
    RemoveFile(backup);
    return _false;
  }
  const String failed = DigestToText(Md5Stream(self.Data(), self.Size()));
  PrintTraceAndError(u"[MC] Build md5 %ls in %ls never completed a start, the old build %ls is put back",
                     failed.Str(), program.Str(), backup.Str());
  RecordRolledBack(program, failed);
  // The failed build may still run (a hung start): it is moved aside, which
  // a running program allows, and the backup takes its name.
  system.ReleaseProgram();
  const String aside = FailedFileName(program);
  RemoveFile(aside);
  // Another process may hold the file for a moment (its starter, a build
  // that is still ending).
  if (!Retry(system, [&] { return system.ReplaceByMove(program, aside); }) ||
      !Retry(system, [&] { return system.ReplaceByMove(backup, program); })) {
    PrintTraceAndError(u"[MC] Backup %ls not put back", backup.Str());
    if (!FileExists(program)) system.ReplaceByMove(aside, program);
    return _false;
  }
  system.Checkpoint("rolledback");
  if (system.StartConfirmed(NormalCommandLine(program, settings.mPassArgs))) return _true;
  PrintTraceAndError(u"[MC] Old build did not start from %ls", program.Str());
  return _false;
}

void RemoveUpgradeLeftovers(const UpgradeSettings& settings) {
  const String leftovers[] = {ReplacementFileName(settings.mProgramPath), FailedFileName(settings.mProgramPath)};
  for (const String& file : leftovers) {
    if (FileExists(file) && !RemoveFile(file)) PrintTrace(u"[MC] Leftover %ls not removed", file.Str());
  }
}

void InstallSelf(const UpgradeSettings& settings, StringPtr dataDirectory, UpgradeSystem& system) {
  String target = InFolder(dataDirectory, settings.mFileName);
  target += u".exe";
  if (settings.mProgramPath == target) return;
  NamedByteBuffer self;
  NamedByteBuffer installed;
  if (!system.ReadProgram(self)) {
    PrintTraceAndError(u"[MC] Install copy failed, cannot read %ls", settings.mProgramPath.Str());
    return;
  }
  const _bool same = ReadWholeFile(target, installed) && SameBytes(self, installed);
  if (!same && !ReplaceWithBytes(system, self, target, _null)) {
    PrintTraceAndError(u"[MC] Install copy to %ls failed", target.Str());
    return;
  }
  system.CreateShortcut(settings.mTitle, target);
}

}  // namespace Orvex
