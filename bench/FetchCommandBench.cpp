// `mctool fetch` of a 50 MB file from nginx (Debian's package, started here
// on loopback with a configuration of its own) against the curl tool
// writing the same file (goal ratio >= 0.8), with mctool's peak resident
// memory, which streaming keeps far below the file's size. Native only.
#include <benchmark/benchmark.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "BenchData.h"
#include "LoopbackNginx.h"
#include "RatioTimer.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = 50000000;

// Runs a program to its end; its exit code, and its peak resident memory.
int Run(const std::vector<std::string>& argv, long* maxResidentKiB = nullptr) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    // The const_cast only satisfies execv's signature. The pointers stay valid up to the exec
    // because the child has its own copy of the strings.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(args[0], args.data());
    // Reached only if execv fails. _exit skips the exit handlers and stdio buffers inherited from
    // the parent, which would otherwise run or be flushed twice.
    _exit(127);
  }
  int status = 0;
  rusage usage = {};
  // wait4 reports the usage of this one child, so earlier runs do not raise the figure. Linux
  // gives ru_maxrss in KiB.
  wait4(pid, &status, 0, &usage);
  if (maxResidentKiB != nullptr) *maxResidentKiB = usage.ru_maxrss;
  // A child ended by a signal has no exit code and yields -1, which callers comparing with 0 count
  // as a failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string MctoolPath() {
  std::error_code error;
  // If the link cannot be read, the path is empty and the result is plain "mctool", relative to
  // the working directory.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / "mctool").string();
}

void BM_FetchCommandFromNginx50MB(benchmark::State& state) {
  const std::string mctool = MctoolPath();
  if (access(OrvexBench::kNginx, X_OK) != 0 || access(mctool.c_str(), X_OK) != 0 ||
      access("/usr/bin/curl", X_OK) != 0) {
    state.SkipWithError("needs nginx (build-aux/install-packages.sh), curl and mctool beside this program");
    return;
  }
  const fs::path root = fs::temp_directory_path() / "orvex-bench-nginx";
  std::error_code ignored;
  fs::remove_all(root, ignored);
  fs::create_directories(root / "www");
  {
    const std::vector<std::uint8_t> bytes = OrvexBench::RandomBytes(kFileSize, 5);
    std::ofstream(root / "www/file.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  bool failed = false;
  long maxResident = 0;
  {
    // Lives in a block of its own so that, after the runs, nginx has ended before the folder it
    // serves is removed.
    OrvexBench::Nginx server(root);
    if (!server.IsUp()) {
      state.SkipWithError("nginx did not start");
      fs::remove_all(root, ignored);
      return;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/file.bin";
    const std::string out = (root / "out.bin").string();
    auto ours = [&] {
      long resident = 0;
      // The size is checked only after a zero exit, and catches a download that ended short. The
      // flag is never cleared, so one bad run fails the benchmark.
      if (Run({mctool, "fetch", url, out}, &resident) != 0 || fs::file_size(out) != kFileSize) failed = true;
      maxResident = resident > maxResident ? resident : maxResident;
    };
    auto reference = [&] {
      if (Run({"/usr/bin/curl", "-s", "-f", "-o", out, url}) != 0) failed = true;
    };
    RunAgainstReference(state, ours, reference);
  }
  // Converts KiB to MiB for the largest peak of the runs: 20480 KiB is reported as 20.
  state.counters["mctool_max_resident_MiB"] = double(maxResident) / 1024.0;
  state.counters["goal_ratio"] = 0.8;
  fs::remove_all(root, ignored);
  if (failed) state.SkipWithError("a fetch failed");
}

}  // namespace

BENCHMARK(BM_FetchCommandFromNginx50MB)->Unit(benchmark::kMillisecond)->Iterations(6);
#endif
