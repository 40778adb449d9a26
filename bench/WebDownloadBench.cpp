// Web downloads from the loopback test server (build-aux/run-bench.sh starts
// it and names its port in ORVEX_TEST_HTTP_PORT):
// - 256 MiB into memory through the engine's service against the curl
//   command-line tool writing the same file to /dev/null (native; goal
//   ratio >= 0.9). The Windows build reports its speed against the native
//   figure of the same run (left in the bench share folder).
// - Stop latency of a running download, flowing or stalled (goal <= 250 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "BenchData.h"
#include "RatioTimer.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/ProgressCell.h"
#include "engine/platform/WebDownload.h"
#include "engine/platform/WorkerThread.h"

namespace {

using namespace Orvex;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBigSize = 256u << 20;

int Port() {
  const char* text = std::getenv("ORVEX_TEST_HTTP_PORT");
  return text == nullptr ? 0 : std::atoi(text);
}

std::string Address(const std::string& pathAndQuery) {
  return "http://127.0.0.1:" + std::to_string(Port()) + pathAndQuery;
}

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool NeedServer(benchmark::State& state) {
  if (Port() != 0) return true;
  state.SkipWithError("ORVEX_TEST_HTTP_PORT is not set: run through make bench");
  return false;
}

// One synchronous download; the buffer's size, or 0 on failure.
std::size_t Download(const std::string& url, NamedByteBuffer& buffer, _long begin = 0, _long end = -1) {
  ProgressCell cell;
  DownloadToBuffer(Wide(url).c_str(), &buffer, kWebNoTimeout, begin, end, _null, u"", &cell);
  return cell.IsComplete() ? buffer.Size() : 0;
}

constexpr const char* kNativeFigure = "web-download-native-MiBps.txt";

void BM_WebDownload256MiB(benchmark::State& state) {
  if (!NeedServer(state)) return;
  const std::string url = Address("/gen/" + std::to_string(kBigSize) + "/1?id=bench-big");
  NamedByteBuffer buffer;
  // The server makes the file on the first request. A whole first download
  // gives the buffer its storage, which later downloads into it reuse, as
  // a caller downloading again into its buffer does.
  if (Download(url, buffer) != kBigSize) {
    state.SkipWithError("the server did not answer");
    return;
  }
  bool failed = false;
  auto ours = [&] {
    if (Download(url, buffer) != kBigSize) failed = true;
  };
#ifdef _WIN32
  double seconds = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    ours();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double mibs = 256.0 * double(state.iterations()) / seconds;
  state.counters["ours_MiBps"] = mibs;
  double native = 0;
  std::ifstream figure(OrvexBench::ShareFile(kNativeFigure));
  if (figure >> native && native > 0) state.counters["ratio_to_native"] = mibs / native;
#else
  const std::string command = "curl -s -f -o /dev/null '" + url + "'";
  auto reference = [&] {
    if (std::system(command.c_str()) != 0) failed = true;
  };
  RunAgainstReference(state, ours, reference);
  const double ms = state.counters["ours_ms"];
  if (ms > 0) {
    const double mibs = 256.0 * 1000.0 / ms;
    state.counters["ours_MiBps"] = mibs;
    const std::string share = OrvexBench::ShareFile(kNativeFigure);
    if (!share.empty()) std::ofstream(share) << mibs << "\n";
  }
#endif
  if (failed) state.SkipWithError("a download failed");
}

// Starts an asynchronous download, waits until data flow, then times Stop.
void StopLatency(benchmark::State& state, const std::string& query) {
  if (!NeedServer(state)) return;
  double worst = 0;
  double total = 0;
  int index = 0;
  for (auto _ : state) {
    const std::string url =
        Address("/gen/16777216/2?id=bench-stop-" + std::to_string(index++) + query);
    NamedByteBuffer buffer;
    ProgressCell cell;
    WorkerThread* worker =
        DownloadToBuffer(Wide(url).c_str(), &buffer, kWebAsynchronous, 0, -1, _null, u"", &cell);
    if (worker == nullptr) {
      state.SkipWithError("no worker");
      return;
    }
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(30);
    while (cell.Load() <= 0.0f && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Into the transfer: past the first data (and into the stall).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Clock::time_point start = Clock::now();
    worker->Stop();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    delete worker;
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    worst = ms > worst ? ms : worst;
  }
  state.counters["stop_ms"] = total / double(state.iterations());
  state.counters["worst_stop_ms"] = worst;
  state.counters["goal_ms"] = 250;
}

// Data keep coming (64 KiB every 10 ms).
void BM_WebDownloadStopFlowing(benchmark::State& state) { StopLatency(state, "&drip=65536,10"); }
// The server has gone silent after 1 MiB.
void BM_WebDownloadStopStalled(benchmark::State& state) {
  StopLatency(state, "&stall=60000&stall_at=1048576");
}

}  // namespace

BENCHMARK(BM_WebDownload256MiB)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_WebDownloadStopFlowing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_WebDownloadStopStalled)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
