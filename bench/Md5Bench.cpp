// One-shot MD5 over 256 MiB in memory: natively against OpenSSL's MD5 in the
// same run; the Windows build against the native figure of the same
// `make bench` run (written to the shared folder by the native run).
// And the digests of 1024 messages of 256 KiB, eight at a time side by side
// as the download check queue takes them, against one after the other.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchData.h"
#include "RatioTimer.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Md5Batch.h"

#ifdef ORVEX_BENCH_OPENSSL
#include <openssl/evp.h>
#endif

namespace {

constexpr size_t kBytes = size_t(256) << 20;

// Built on the first call and kept until exit. Later calls return the same vector, so pointers
// into it stay valid across benchmarks.
const std::vector<std::uint8_t>& Data() {
  static const std::vector<std::uint8_t> data = OrvexBench::RandomBytes(kBytes);
  return data;
}

// Only right for a run that covers all of kBytes: 0.5 s gives 256 / 0.5 = 512 MiB/s. A zero time
// gives 0 instead of a division by zero.
double MiBPerSecond(double seconds) { return seconds > 0 ? double(kBytes >> 20) / seconds : 0; }

constexpr size_t kMessageBytes = size_t(256) << 10;
// 256 MiB / 256 KiB = 1024 messages, a multiple of kBatch, so DigestMessages makes 128 full
// batches and needs no code for a short last one.
constexpr size_t kMessages = kBytes / kMessageBytes;
constexpr Orvex::_dword kBatch = 8;

// Digests of the 256 KiB messages, eight per batch on the given path.
void DigestMessages(Orvex::Md5BatchPath path, std::vector<Orvex::Digest>& out) {
  const std::uint8_t* bytes = Data().data();
  const Orvex::_dword lengths[kBatch] = {kMessageBytes, kMessageBytes, kMessageBytes, kMessageBytes,
                                         kMessageBytes, kMessageBytes, kMessageBytes, kMessageBytes};
  for (size_t first = 0; first < kMessages; first += kBatch) {
    const void* data[kBatch];
    for (size_t i = 0; i < kBatch; ++i) data[i] = bytes + (first + i) * kMessageBytes;
    // Fills out[first] to out[first + 7], so the caller must size out to kMessages beforehand.
    Orvex::Md5StreamBatch(data, lengths, kBatch, out.data() + first, path);
  }
}

void BM_Md5Batch1024x256KiB_vsOneByOne(benchmark::State& state) {
  // Without lanes both sides would do the same one-by-one work, and the ratio would say nothing.
  if (!Orvex::Md5BatchHasLanes()) {
    state.SkipWithError("no AVX2 here: batches run one by one");
    return;
  }
  Data();  // made before the clock runs
  std::vector<Orvex::Digest> ours(kMessages), reference(kMessages);
  RunAgainstReference(
      state, [&] { DigestMessages(Orvex::Md5BatchPath::kFastest, ours); },
      [&] {
        for (size_t i = 0; i < kMessages; ++i) {
          reference[i] = Orvex::Md5Stream(Data().data() + i * kMessageBytes, kMessageBytes);
        }
      });
  // Checked after the timing, so the comparison costs neither side; the vectors hold the digests
  // of the last iteration.
  if (ours != reference) {
    state.SkipWithError("digests differ");
    return;
  }
  // RunAgainstReference has set ours_ms, the mean per iteration, so this must come after it: 128
  // ms becomes 0.128 s, or 2000 MiB/s.
  state.counters["ours_MiBps"] = MiBPerSecond(state.counters["ours_ms"] / 1e3);
  state.counters["reference_MiBps"] = MiBPerSecond(state.counters["reference_ms"] / 1e3);
}
// An even count lets each side go first equally often, three times here, as RunAgainstReference
// swaps the order after every iteration.
BENCHMARK(BM_Md5Batch1024x256KiB_vsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(6);

#ifdef ORVEX_BENCH_OPENSSL

void BM_Md5OneShot256MiB_vsOpenSSL(benchmark::State& state) {
  const std::vector<std::uint8_t>& data = Data();
  Orvex::Digest ours = {};
  unsigned char reference[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  RunAgainstReference(
      state, [&] { ours = Orvex::Md5OneShot(data.data(), Orvex::_dword(data.size())); },
      [&] { EVP_Digest(data.data(), data.size(), reference, &length, EVP_md5(), nullptr); });
  // Both must compute the same digest.
  if (length != 16 || std::memcmp(reference, &ours, 16) != 0) {
    state.SkipWithError("digests differ");
    return;
  }
  const double oursMiBps = MiBPerSecond(state.counters["ours_ms"] / 1e3);
  state.counters["ours_MiBps"] = oursMiBps;
  state.counters["reference_MiBps"] = MiBPerSecond(state.counters["reference_ms"] / 1e3);
  const std::string share = OrvexBench::ShareFile("md5-native-MiBps.txt");
  if (!share.empty()) {
    // Mode "w" replaces an older figure. If the file can't be opened, the counters above still
    // stand.
    if (std::FILE* f = std::fopen(share.c_str(), "w")) {
      std::fprintf(f, "%.3f\n", oursMiBps);
      std::fclose(f);
    }
  }
}
BENCHMARK(BM_Md5OneShot256MiB_vsOpenSSL)->Unit(benchmark::kMillisecond)->Iterations(6);

#else

void BM_Md5OneShot256MiB_vsNative(benchmark::State& state) {
  const std::vector<std::uint8_t>& data = Data();
  double seconds = 0;
  // With no reference to alternate with, the loop adds up its own time, and the mean per iteration
  // gives the speed.
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Orvex::Md5OneShot(data.data(), Orvex::_dword(data.size())));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double oursMiBps = MiBPerSecond(seconds / double(state.iterations()));
  state.counters["ours_MiBps"] = oursMiBps;
  double nativeMiBps = 0;
  const std::string share = OrvexBench::ShareFile("md5-native-MiBps.txt");
  // An empty path or a missing file both end as a null f, leaving nativeMiBps at 0, which selects
  // the label instead of a ratio.
  if (std::FILE* f = share.empty() ? nullptr : std::fopen(share.c_str(), "r")) {
    if (std::fscanf(f, "%lf", &nativeMiBps) != 1) nativeMiBps = 0;
    std::fclose(f);
  }
  if (nativeMiBps > 0) {
    state.counters["native_MiBps"] = nativeMiBps;
    state.counters["ratio"] = oursMiBps / nativeMiBps;
  } else {
    state.SetLabel("no native figure from this run (make bench writes it)");
  }
}
BENCHMARK(BM_Md5OneShot256MiB_vsNative)->Unit(benchmark::kMillisecond)->Iterations(6);

#endif

}  // namespace
