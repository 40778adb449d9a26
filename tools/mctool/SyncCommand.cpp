#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/platform/Directory.h"
#include "engine/platform/File.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WholeFile.h"
#include "engine/storage/ResourceDownloader.h"
#include "engine/storage/ResourceManager.h"
#include "engine/storage/ResourceManifest.h"
#include "tools/mctool/Commands.h"
#include "tools/mctool/SyncRecord.h"
#include "tools/mctool/ToolText.h"
#include "tools/mctool/ToolTrust.h"

namespace Orvex {

namespace {

constexpr int kDefaultJobs = 2;
constexpr int kMaxJobs = 16;
constexpr int kProgressPollMs = 200;

struct SyncOptions {
  std::u16string mManifest;
  std::u16string mSource;
  std::u16string mFolder;
  int mJobs = kDefaultJobs;
  bool mDryRun = false;
  std::u16string mCaFile;
};

bool ParseOptions(const ToolArguments& arguments, SyncOptions& options) {
  std::vector<std::u16string> positional;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == u"--dry-run") {
      options.mDryRun = true;
    } else if (arguments[i] == u"--jobs" && i + 1 < arguments.size()) {
      const std::string text = ToolUtf8(arguments[++i]);
      char* stop = nullptr;
      const long jobs = std::strtol(text.c_str(), &stop, 10);
      if (text.empty() || *stop != 0 || jobs < 1 || jobs > kMaxJobs) return false;
      options.mJobs = int(jobs);
    } else if (arguments[i] == u"--cacert" && i + 1 < arguments.size()) {
      options.mCaFile = arguments[++i];
    } else if (arguments[i].rfind(u"--", 0) == 0) {
      return false;
    } else {
      positional.push_back(arguments[i]);
    }
  }
  if (positional.size() != 3) return false;
  options.mManifest = positional[0];
  options.mSource = positional[1];
  options.mFolder = positional[2];
  return true;
}

bool IsWebSource(const std::u16string& source) {
  return source.rfind(u"http://", 0) == 0 || source.rfind(u"https://", 0) == 0;
}

// The downloader's form of a web source: "address?offset". An address with
// a query of its own cannot carry the offset.
bool WebBase(const std::u16string& source, std::u16string& base) {
  const size_t mark = source.find(u'?');
  if (mark == std::u16string::npos) {
    base = source + u"?0";
    return true;
  }
  for (size_t i = mark + 1; i < source.size(); ++i) {
    if (source[i] < u'0' || source[i] > u'9') return false;
  }
  base = source;
  return true;
}

struct Wanted {
  String mName;
  _dword mLength;
};

// The resources DIR lacks: missing, or neither the package bytes (the
// manifest's length and MD5 value) nor the plain data `record` holds for
// them. `fetched` names (lower-case canonical) what the downloader checked
// and stored in this run: their files are good as they are. Every file that
// is good without being the package bytes goes into `next`.
std::vector<Wanted> Verify(const ResourceManifest& manifest, const String& folder, const SyncRecord& record,
                           const std::set<std::u16string>& fetched, SyncRecord& next, _qword& bytes) {
  std::vector<Wanted> wanted;
  bytes = 0;
  for (auto* e = manifest.Contents().GetEntries().Head(); e != _null; e = e->Next()) {
    const ManifestEntry& entry = e->mValue;
    const String path = CanonicalPath(String(folder) + u"\\" + entry.mName.Str());
    File file;
    const bool exists = file.OpenForRead(path);
    const _qword size = exists ? file.Size() : 0;
    file.Close();
    bool good = false;
    if (exists && size == entry.mLength) good = entry.mMd5.IsZero() || FileDigest(path) == entry.mMd5;
    if (exists && !good && size <= 0xFFFFFFFFu) {
      const Digest digest = FileDigest(path);
      good = record.Holds(entry, size, digest) || fetched.count(LowerCanonicalPath(entry.mName).Str()) != 0;
      if (good) next.Set(entry, _dword(size), digest);
    }
    if (!good) {
      wanted.push_back(Wanted{entry.mName, entry.mLength});
      bytes += entry.mLength;
    }
  }
  return wanted;
}

void ShowProgress(_qword done, _qword total, float speed, bool final) {
  std::fprintf(stderr, "\rmctool: sync %llu/%llu bytes, %.1f KiB/s%s", static_cast<unsigned long long>(done),
               static_cast<unsigned long long>(total), speed, final ? "\n" : "   ");
  std::fflush(stderr);
}

}  // namespace

// mctool sync MANIFEST SOURCE DIR [--jobs N] [--dry-run] [--cacert FILE]:
// fetches every
// resource of MANIFEST that DIR lacks (missing or damaged: checked by MD5)
// from SOURCE (the package file's web address, a local package file or a
// folder of resources) through the resource downloader, each into a file
// of its name under DIR. Exit 0 only when every resource is there with
// its MD5 value.
int RunSyncCommand(const ToolArguments& arguments) {
  const ToolCommand& self = *FindToolCommand(u"sync");
  SyncOptions options;
  if (!ParseOptions(arguments, options)) return ToolUsageError(self);
  if (!options.mCaFile.empty() && !TrustCaFile(options.mCaFile)) return kToolFailed;

  NamedByteBuffer text;
  ResourceManifest manifest;
  if (!ReadWholeFile(options.mManifest.c_str(), text) || !manifest.LoadText(text)) {
    return ToolError(kToolFailed, "cannot read a manifest with entries from '" + ToolUtf8(options.mManifest) + "'");
  }
  const String folder = CanonicalPath(options.mFolder.c_str());
  // A manifest naming the record's file keeps no record: its resources
  // are then fetched whenever their files are not the package bytes.
  const bool recorded = !manifest.HasEntry(SyncRecord::kFileName);
  SyncRecord record;
  if (recorded) record.Load(folder);
  SyncRecord good;
  _qword wantedBytes = 0;
  const std::vector<Wanted> wanted = Verify(manifest, folder, record, {}, good, wantedBytes);
  if (options.mDryRun) {
    for (const Wanted& item : wanted) {
      std::printf("%s\t%lu\n", ToolUtf8(item.mName.Str()).c_str(), static_cast<unsigned long>(item.mLength));
    }
    std::printf("%lu resources, %llu bytes to fetch\n", static_cast<unsigned long>(wanted.size()),
                static_cast<unsigned long long>(wantedBytes));
    return kToolOk;
  }
  if (wanted.empty()) {
    if (recorded) good.Save(folder);
    std::fprintf(stderr, "mctool: all %lu resources are in '%s'\n",
                 static_cast<unsigned long>(manifest.GetEntryCount()), ToolUtf8(options.mFolder).c_str());
    return kToolOk;
  }

  std::u16string source = options.mSource;
  if (IsWebSource(source)) {
    if (!WebBase(options.mSource, source)) {
      return ToolError(kToolUsage, "a web SOURCE is the package file's address without a query");
    }
  } else if (!FileExists(source.c_str()) && !DirectoryExists(source.c_str())) {
    return ToolError(kToolFailed, "no package file or folder '" + ToolUtf8(source) + "'");
  }
  if (!MakeDirectory(folder)) return ToolError(kToolFailed, "cannot make '" + ToolUtf8(options.mFolder) + "'");
  // Damaged files go first: the downloader keeps any file that is there.
  for (const Wanted& item : wanted) {
    const String path = CanonicalPath(String(folder) + u"\\" + item.mName.Str());
    if (FileExists(path) && !RemoveFile(path)) {
      return ToolError(kToolFailed, "cannot replace '" + ToolUtf8(path.Str()) + "'");
    }
    MakeParentDirectories(path);
  }

  ResourceManager* manager = new ResourceManager();
  if (manager->CreateDiskArchive(u"", folder) == _null) {
    manager->Destroy();
    return ToolError(kToolFailed, "cannot use '" + ToolUtf8(options.mFolder) + "'");
  }
  ResourceDownloader* downloader = new ResourceDownloader(manager, &manifest);
  for (int i = 0; i < options.mJobs; ++i) {
    if (IsWebSource(source)) {
      downloader->CreateWebDownloader(source.c_str(), _null);
    } else {
      downloader->CreateCopyDownloader(source.c_str());
    }
  }
  downloader->Start();
  IDownloadTask* task = downloader->GetFullTask();
  _qword kept = 0;
  for (auto* e = manifest.Contents().GetEntries().Head(); e != _null; e = e->Next()) kept += e->mValue.mLength;
  kept -= wantedBytes;
  if (task != _null) task->Resume();
  const _qword total = wantedBytes;
  bool done = task == _null;
  while (!done) {
    const float progress = task->GetProgress();
    done = progress == 1.0f || task->GetFinishedCount() + task->GetFailedCount() >= task->GetResourceCount();
    const _qword finished = task->GetFinishedLength();
    ShowProgress(finished > kept ? finished - kept : 0, total, downloader->GetSpeed(3), false);
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(kProgressPollMs));
  }
  ShowProgress(downloader->GetByteCount() < total ? downloader->GetByteCount() : total, total,
               downloader->GetSpeed(3), true);
  const _qword received = downloader->GetByteCount();
  // What the downloader checked and stored now: finished and wanted (the
  // others it found in DIR and counted as finished).
  std::set<std::u16string> fetched;
  if (task != _null) {
    std::set<std::u16string> asked;
    for (const Wanted& item : wanted) asked.insert(LowerCanonicalPath(item.mName).Str());
    Array<String> names;
    task->GetFinishedUrls(names);
    for (_dword i = 0; i < names.Count(); ++i) {
      if (asked.count(names[i].Str()) != 0) fetched.insert(names[i].Str());
    }
  }
  downloader->Destroy();
  manager->Destroy();

  _qword missingBytes = 0;
  SyncRecord next;
  const std::vector<Wanted> missing = Verify(manifest, folder, record, fetched, next, missingBytes);
  if (recorded && !next.Save(folder)) {
    std::fprintf(stderr, "mctool: cannot write '%s': compressed resources are fetched again next time\n",
                 ToolUtf8(SyncRecord::kFileName).c_str());
  }
  if (!missing.empty()) {
    for (const Wanted& item : missing) {
      std::fprintf(stderr, "mctool: not fetched: %s\n", ToolUtf8(item.mName.Str()).c_str());
    }
    return ToolError(kToolFailed, std::to_string(missing.size()) + " of " + std::to_string(manifest.GetEntryCount()) +
                                      " resources are missing or damaged in '" + ToolUtf8(options.mFolder) + "'");
  }
  std::fprintf(stderr, "mctool: fetched %lu resources (%llu bytes received) into '%s'\n",
               static_cast<unsigned long>(wanted.size()), static_cast<unsigned long long>(received),
               ToolUtf8(options.mFolder).c_str());
  return kToolOk;
}

}  // namespace Orvex
