// The resource downloader fetching a 256 MiB package (1024 resources of
// 256 KiB, in 64 KiB ranges, stored as files):
// - from the loopback test server with 2 web downloaders, against one plain
//   DownloadToBuffer of the same bytes (goal ratio >= 0.8), with the growth
//   of resident memory during the download (goal < 64 MiB); and the same
//   stored in memory rather than as files;
// - the same from nginx (a real web server, started here on loopback):
//   the test server's cost per request weighs on the range requests,
//   nginx's hardly does; native only;
// - from a local package file with 2 copy downloaders, against a plain
//   loop that writes the same 1,024 files and computes their MD5 (goal
//   ratio >= 0.8), and against one plain copy of the file (no goal).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "LoopbackNginx.h"
#include "ProcessMemory.h"
#include "RatioTimer.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/Md5.h"
#include "engine/platform/ProgressCell.h"
#include "engine/platform/WebDownload.h"
#include "engine/storage/DownloadTask.h"
#include "engine/storage/ResourceDownloader.h"
#include "engine/storage/ResourceManager.h"
#include "engine/storage/ResourceManifest.h"

namespace {

using namespace Orvex;
namespace fs = std::filesystem;

constexpr std::size_t kPackageSize = 256u << 20;
constexpr std::size_t kResourceSize = 256u << 10;
constexpr unsigned kSeed = 31;

int Port() {
  const char* text = std::getenv("ORVEX_TEST_HTTP_PORT");
  return text == nullptr ? 0 : std::atoi(text);
}

std::u16string EnginePath(const fs::path& path) {
  std::u16string text = path.u16string();
  for (char16_t& c : text) {
    if (c == u'/') c = u'\\';
  }
  return text;
}

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The package the server sends for /gen/<size>/<seed> (std::mt19937 words),
// written to a local file, and its manifest; made once.
struct BenchPackage {
  BenchPackage() {
    mRoot = fs::temp_directory_path() / "orvex-bench-downloader";
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
    fs::create_directories(mRoot);
    mFile = mRoot / "package.bin";
    std::ofstream out(mFile, std::ios::binary);
    std::mt19937 generator(kSeed);
    std::vector<std::uint32_t> words(kResourceSize / 4);
    for (std::size_t at = 0; at < kPackageSize; at += kResourceSize) {
      for (std::uint32_t& word : words) word = generator();  // little-endian hosts only
      out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(kResourceSize));
      const std::string name = "r" + std::to_string(at / kResourceSize) + ".bin";
      mManifest.SetEntry(Wide(name).c_str(), kResourceSize, _long(at), Md5Stream(words.data(), kResourceSize), u"");
    }
  }
  ~BenchPackage() {
    std::error_code ignored;
    fs::remove_all(mRoot, ignored);
  }

  fs::path mRoot;
  fs::path mFile;
  ResourceManifest mManifest;
};

BenchPackage& Package() {
  static BenchPackage package;
  return package;
}

// Peak resident memory while a job runs, above its start.
class ResidentWatch {
 public:
  ResidentWatch() : mStart(OrvexBench::ResidentBytes()), mPeak(mStart) {
    mThread = std::thread([this] {
      while (!mStop) {
        const std::size_t now = OrvexBench::ResidentBytes();
        if (now > mPeak) mPeak = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~ResidentWatch() { Stop(); }
  double GrowthMiB() {
    Stop();
    return double(mPeak - mStart) / double(1 << 20);
  }

 private:
  void Stop() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
  }
  std::size_t mStart;
  std::atomic<std::size_t> mPeak;
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

// Every resource of the package through the resource downloader into a
// fresh folder (or, `toMemory`, a memory archive); false when one did not
// arrive.
bool FetchAll(const std::u16string& source, bool web, bool toMemory = false) {
  BenchPackage& package = Package();
  const fs::path folder = package.mRoot / "out";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  ResourceManager* manager = new ResourceManager();
  bool ok = (toMemory ? manager->CreateMemoryArchive(u"", u"")
                      : manager->CreateDiskArchive(u"", EnginePath(folder).c_str())) != _null;
  ResourceDownloader* downloader = new ResourceDownloader(manager, &package.mManifest);
  for (int i = 0; i < 2; ++i) {
    if (web) {
      downloader->CreateWebDownloader(source.c_str(), _null);
    } else {
      downloader->CreateCopyDownloader(source.c_str());
    }
  }
  downloader->Start();
  IDownloadTask* task = downloader->GetFullTask();
  task->Resume();
  // The end is when every resource is stored. The task's progress is
  // computed again only every 100 ms, which would add up to that much to
  // the time measured: the wait asks the resources themselves.
  DownloadTask* full = static_cast<DownloadTask*>(task);
  while (ok && !full->AllDone()) {
    if (task->GetFailedCount() != 0) ok = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (task->GetFailedCount() != 0 || task->GetProgress() != 1.0f) ok = false;
  downloader->Destroy();
  manager->Destroy();
  return ok;
}

// `toMemory`: the resources are stored in memory, which sets the web
// path's cost apart from the files' (under Wine, each new file name costs a
// read of the whole folder).
void WebBench(benchmark::State& state, bool toMemory) {
  if (Port() == 0) {
    state.SkipWithError("ORVEX_TEST_HTTP_PORT is not set: run through make bench");
    return;
  }
  Package();
  const std::string url = "http://127.0.0.1:" + std::to_string(Port()) + "/gen/" + std::to_string(kPackageSize) +
                          "/" + std::to_string(kSeed) + "/id=bench-rd";
  bool failed = false;
  bool referenceFailed = false;
  double growth = 0;
  auto reference = [&] {
    NamedByteBuffer buffer;
    ProgressCell cell;
    DownloadToBuffer(Wide(url).c_str(), &buffer, kWebNoTimeout, 0, -1, _null, u"", &cell);
    if (!cell.IsComplete() || buffer.Size() != kPackageSize) referenceFailed = true;
  };
  reference();  // the server makes its file on the first request
  auto ours = [&] {
    ResidentWatch watch;
    if (!FetchAll(Wide(url + "?0"), true, toMemory)) failed = true;
    const double mib = watch.GrowthMiB();
    growth = mib > growth ? mib : growth;
  };
  RunAgainstReference(state, ours, reference);
  state.counters["resident_growth_MiB"] = growth;
  state.counters["goal_ratio"] = 0.8;
  if (failed) state.SkipWithError("a resource did not arrive");
  if (referenceFailed) state.SkipWithError("the plain download failed");
}

void BM_ResourceDownloaderWeb256MiB(benchmark::State& state) { WebBench(state, false); }
void BM_ResourceDownloaderWebToMemory256MiB(benchmark::State& state) { WebBench(state, true); }

#ifndef _WIN32
void BM_ResourceDownloaderNginx256MiB(benchmark::State& state) {
  if (access(OrvexBench::kNginx, X_OK) != 0) {
    state.SkipWithError("needs nginx (build-aux/install-packages.sh)");
    return;
  }
  BenchPackage& package = Package();
  const fs::path root = package.mRoot / "nginx";
  std::error_code error;
  fs::create_directories(root / "www", error);
  fs::create_hard_link(package.mFile, root / "www/package.bin", error);
  OrvexBench::Nginx server(root);
  if (error || !server.IsUp()) {
    state.SkipWithError("nginx did not start");
    return;
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/package.bin";
  bool failed = false;
  auto ours = [&] {
    if (!FetchAll(Wide(url + "?0"), true)) failed = true;
  };
  auto reference = [&] {
    NamedByteBuffer buffer;
    ProgressCell cell;
    DownloadToBuffer(Wide(url).c_str(), &buffer, kWebNoTimeout, 0, -1, _null, u"", &cell);
    if (!cell.IsComplete() || buffer.Size() != kPackageSize) failed = true;
  };
  RunAgainstReference(state, ours, reference);
  state.counters["goal_ratio"] = 0.8;
  if (failed) state.SkipWithError("a download failed");
}
#endif

// The plain loop the copy downloader is measured against: the package
// read in resource-sized pieces, each piece's MD5 (what the check needs)
// and a file of its own made, written and closed, in a fresh folder.
bool WriteResourceFiles(const fs::path& folder) {
  BenchPackage& package = Package();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder, ignored);
  std::ifstream in(package.mFile, std::ios::binary);
  std::vector<char> piece(kResourceSize);
  bool ok = true;
  for (std::size_t at = 0; at < kPackageSize; at += kResourceSize) {
    in.read(piece.data(), std::streamsize(kResourceSize));
    const Digest md5 = Md5Stream(piece.data(), _dword(kResourceSize));
    benchmark::DoNotOptimize(md5);
    std::ofstream out(folder / ("r" + std::to_string(at / kResourceSize) + ".bin"), std::ios::binary);
    out.write(piece.data(), std::streamsize(kResourceSize));
    out.close();
    ok = ok && in && out;
  }
  return ok;
}

// Against the same 1,024 files written and hashed by a plain loop.
void BM_ResourceDownloaderCopy256MiB(benchmark::State& state) {
  BenchPackage& package = Package();
  bool failed = false;
  auto ours = [&] {
    if (!FetchAll(EnginePath(package.mFile), false)) failed = true;
  };
  auto reference = [&] {
    if (!WriteResourceFiles(package.mRoot / "plain")) failed = true;
  };
  RunAgainstReference(state, ours, reference);
  state.counters["goal_ratio"] = 0.8;
  if (failed) state.SkipWithError("a copy failed");
}

// Against one plain copy of the package file (one file, no hashing): what
// making 1,024 files costs on top.
void BM_ResourceDownloaderCopyVsOneFile256MiB(benchmark::State& state) {
  BenchPackage& package = Package();
  const fs::path copy = package.mRoot / "copy.bin";
  bool failed = false;
  auto ours = [&] {
    if (!FetchAll(EnginePath(package.mFile), false)) failed = true;
  };
  auto reference = [&] {
    std::ifstream in(package.mFile, std::ios::binary);
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    std::vector<char> block(1 << 20);
    while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0) {
      out.write(block.data(), in.gcount());
    }
    if (!out) failed = true;
  };
  RunAgainstReference(state, ours, reference);
  if (failed) state.SkipWithError("a copy failed");
}

}  // namespace

BENCHMARK(BM_ResourceDownloaderWeb256MiB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ResourceDownloaderWebToMemory256MiB)->Unit(benchmark::kMillisecond)->Iterations(2);
#ifndef _WIN32
BENCHMARK(BM_ResourceDownloaderNginx256MiB)->Unit(benchmark::kMillisecond)->Iterations(2);
#endif
BENCHMARK(BM_ResourceDownloaderCopy256MiB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ResourceDownloaderCopyVsOneFile256MiB)->Unit(benchmark::kMillisecond)->Iterations(2);
