#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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
#include "tools/mctool/SyncChunkList.h"
#include "tools/mctool/SyncRecord.h"
#include "tools/mctool/ToolText.h"
#include "tools/mctool/ToolTrust.h"

namespace Orvex {

namespace {

constexpr int kDefaultJobs = 2;
constexpr int kMaxJobs = 16;
constexpr int kProgressPollMs = 200;
// The whole run ends after this many seconds unless --timeout says other.
constexpr long kDefaultTimeout = 3600;
constexpr long kMaxTimeout = 7 * 24 * 3600;

struct SyncOptions {
  std::u16string mManifest;
  std::u16string mSource;
  std::u16string mFolder;
  int mJobs = kDefaultJobs;
  long mTimeout = kDefaultTimeout;
  std::u16string mChunks;
  bool mDryRun = false;
  std::u16string mCaFile;
};

// A whole number in [low, high], or -1.
long ParseCount(const std::u16string& argument, long low, long high) {
  const std::string text = ToolUtf8(argument);
  char* stop = nullptr;
  const long value = std::strtol(text.c_str(), &stop, 10);
  return text.empty() || *stop != 0 || value < low || value > high ? -1 : value;
}

bool ParseOptions(const ToolArguments& arguments, SyncOptions& options) {
  std::vector<std::u16string> positional;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == u"--dry-run") {
      options.mDryRun = true;
    } else if (arguments[i] == u"--jobs" && i + 1 < arguments.size()) {
      const long jobs = ParseCount(arguments[++i], 1, kMaxJobs);
      if (jobs < 0) return false;
      options.mJobs = int(jobs);
    } else if (arguments[i] == u"--chunks" && i + 1 < arguments.size()) {
      options.mChunks = arguments[++i];
    } else if (arguments[i] == u"--timeout" && i + 1 < arguments.size()) {
      options.mTimeout = ParseCount(arguments[++i], 1, kMaxTimeout);
      if (options.mTimeout < 0) return false;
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

// Why each resource the task gave up failed; "timed out" for those still
// under way. Read once the downloaders are gone.
std::map<std::u16string, std::u16string> FailureReasons(const DownloadTask* task) {
  std::map<std::u16string, std::u16string> reasons;
  if (task == nullptr) return reasons;
  const Array<DownloadRes*>& resources = task->Resources();
  for (_dword i = 0; i < resources.Count(); ++i) {
    const DownloadRes* res = resources[i];
    if (res->IsFinished()) continue;
    reasons[LowerCanonicalPath(res->mName).Str()] = res->IsFailed() ? res->mFailure.Str() : u"timed out";
  }
  return reasons;
}

void ShowProgress(_qword done, _qword total, float speed, bool final) {
  std::fprintf(stderr, "\rmctool: sync %llu/%llu bytes, %.1f KiB/s%s", static_cast<unsigned long long>(done),
               static_cast<unsigned long long>(total), speed, final ? "\n" : "   ");
  std::fflush(stderr);
}

}  // namespace

// mctool sync MANIFEST SOURCE DIR [--jobs N] [--timeout SECONDS] [--chunks LIST]
// [--dry-run] [--cacert FILE]:
// fetches every resource of MANIFEST that DIR lacks (missing or damaged:
// checked by MD5) from SOURCE (the package file's web address, a local
// package file or a folder of resources) through the resource downloader,
// each into a file of its name under DIR. The run ends once every resource
// arrived or was given up, or after the time-out. With the package's chunk
// list (LIST, or SOURCE.chunks when it is there) each chunk is checked as it
// arrives and a bad one alone fetched again. Exit 0 only when every
// resource is there with its MD5 value; otherwise 1, naming each missing
// resource and why.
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
  // Before DIR is touched: a given list that cannot be read ends the run.
  ChunkList chunks;
  bool chunked = false;
  std::string chunkError;
  if (!FindSyncChunkList(options.mSource, options.mChunks, chunks, chunked, chunkError)) {
    return ToolError(kToolFailed, chunkError);
  }
  if (!chunkError.empty()) std::fprintf(stderr, "mctool: %s: chunks go unchecked\n", chunkError.c_str());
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
  if (chunked && !downloader->SetChunkList(chunks)) {
    std::fprintf(stderr, "mctool: the chunk list is not this package's: chunks go unchecked\n");
  }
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.mTimeout);
  bool done = task == _null;
  bool timedOut = false;
  while (!done) {
    const float progress = task->GetProgress();
    done = progress == 1.0f || task->GetFinishedCount() + task->GetFailedCount() >= task->GetResourceCount();
    const _qword finished = task->GetFinishedLength();
    ShowProgress(finished > kept ? finished - kept : 0, total, downloader->GetSpeed(3), false);
    timedOut = !done && std::chrono::steady_clock::now() >= deadline;
    if (timedOut) break;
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
  // The workers stop first: then the task holds still for the reasons.
  downloader->ClearDownloaders();
  const std::map<std::u16string, std::u16string> reasons = FailureReasons(static_cast<DownloadTask*>(task));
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
    if (timedOut) std::fprintf(stderr, "mctool: sync timed out after %ld s\n", options.mTimeout);
    for (const Wanted& item : missing) {
      const auto reason = reasons.find(LowerCanonicalPath(item.mName).Str());
      const std::u16string why = reason != reasons.end() ? reason->second : u"damaged";
      std::fprintf(stderr, "mctool: not fetched: %s (%s)\n", ToolUtf8(item.mName.Str()).c_str(),
                   ToolUtf8(why).c_str());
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
