// File digest of a 1 GiB file (in the page cache after a first pass) against
// the streaming digest of the same amount of data already in memory; a
// sampling thread records how far resident memory rises during a file digest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchData.h"
#include "ProcessMemory.h"
#include "RatioTimer.h"
#include "engine/platform/FileDigest.h"
#include "engine/platform/Md5.h"

namespace {

constexpr size_t kFileBytes = size_t(1) << 30;
constexpr size_t kMemoryBytes = size_t(256) << 20;  // hashed 4 times: the same 1 GiB

std::filesystem::path BigFile() {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "orvex-bench-1gib.bin";
  std::error_code code;
  if (std::filesystem::file_size(path, code) != kFileBytes || code) {
    const std::vector<std::uint8_t> piece = OrvexBench::RandomBytes(size_t(64) << 20, 3);
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    for (size_t at = 0; f != nullptr && at < kFileBytes; at += piece.size()) {
      std::fwrite(piece.data(), 1, piece.size(), f);
    }
    if (f != nullptr) std::fclose(f);
  }
  return path;
}

// Highest resident memory while `run` runs, above what it was before.
template <typename Run>
size_t ResidentGrowth(Run run) {
  const size_t before = OrvexBench::ResidentBytes();
  std::atomic<bool> done(false);
  std::atomic<size_t> peak(before);
  std::thread sampler([&] {
    while (!done.load()) {
      const size_t now = OrvexBench::ResidentBytes();
      if (now > peak.load()) peak.store(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  run();
  done.store(true);
  sampler.join();
  return peak.load() > before ? peak.load() - before : 0;
}

void BM_FileDigest1GiB_vsInMemory(benchmark::State& state) {
  const std::filesystem::path path = BigFile();
  const std::u16string name = path.u16string();
  const std::vector<std::uint8_t> memory = OrvexBench::RandomBytes(kMemoryBytes, 3);
  if (Orvex::FileDigest(name.c_str()).IsZero()) {  // also brings the file into the cache
    state.SkipWithError("the 1 GiB file could not be read");
    return;
  }
  // Memory is watched in a pass of its own, so the sampler does not slow the timed runs.
  const size_t growth = ResidentGrowth([&] { benchmark::DoNotOptimize(Orvex::FileDigest(name.c_str())); });
  RunAgainstReference(
      state, [&] { benchmark::DoNotOptimize(Orvex::FileDigest(name.c_str())); },
      [&] {
        Orvex::Digest chain = Orvex::kMd5InitialState;
        for (int i = 0; i < 4; ++i) {
          chain = Orvex::Md5Stream(chain, memory.data(), Orvex::_dword(memory.size()), Orvex::_dword(kFileBytes));
        }
        benchmark::DoNotOptimize(chain);
      });
  state.counters["resident_growth_KiB"] = double(growth >> 10);
}
BENCHMARK(BM_FileDigest1GiB_vsInMemory)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
