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
#include "RatioTimer.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = 50000000;
const char* const kNginx = "/usr/sbin/nginx";

int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(s);
  return ok;
}

// Runs a program to its end; its exit code, and its peak resident memory.
int Run(const std::vector<std::string>& argv, long* maxResidentKiB = nullptr) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage = {};
  wait4(pid, &status, 0, &usage);
  if (maxResidentKiB != nullptr) *maxResidentKiB = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// nginx serving one folder on a loopback port, in the foreground of a
// child process that the destructor ends.
class Nginx {
 public:
  explicit Nginx(const fs::path& root) : mRoot(root), mPort(FreePort()) {
    fs::create_directories(root / "logs");
    std::ofstream(root / "nginx.conf")
        << "worker_processes 1;\nerror_log " << (root / "logs/error.log").string() << ";\npid "
        << (root / "nginx.pid").string() << ";\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n"
        << "  sendfile on;\n  server {\n    listen 127.0.0.1:" << mPort << ";\n    root " << (root / "www").string()
        << ";\n  }\n}\n";
    mPid = fork();
    if (mPid == 0) {
      execl(kNginx, kNginx, "-p", root.c_str(), "-c", (root / "nginx.conf").c_str(), "-g", "daemon off;",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && !Accepts(mPort); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Nginx() {
    if (mPid > 0) {
      kill(mPid, SIGQUIT);
      waitpid(mPid, nullptr, 0);
    }
  }
  bool IsUp() const { return mPid > 0 && Accepts(mPort); }
  int Port() const { return mPort; }

 private:
  fs::path mRoot;
  int mPort;
  pid_t mPid = -1;
};

std::string MctoolPath() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / "mctool").string();
}

void BM_FetchCommandFromNginx50MB(benchmark::State& state) {
  const std::string mctool = MctoolPath();
  if (access(kNginx, X_OK) != 0 || access(mctool.c_str(), X_OK) != 0 || access("/usr/bin/curl", X_OK) != 0) {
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
    Nginx server(root);
    if (!server.IsUp()) {
      state.SkipWithError("nginx did not start");
      fs::remove_all(root, ignored);
      return;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/file.bin";
    const std::string out = (root / "out.bin").string();
    auto ours = [&] {
      long resident = 0;
      if (Run({mctool, "fetch", url, out}, &resident) != 0 || fs::file_size(out) != kFileSize) failed = true;
      maxResident = resident > maxResident ? resident : maxResident;
    };
    auto reference = [&] {
      if (Run({"/usr/bin/curl", "-s", "-f", "-o", out, url}) != 0) failed = true;
    };
    RunAgainstReference(state, ours, reference);
  }
  state.counters["mctool_max_resident_MiB"] = double(maxResident) / 1024.0;
  state.counters["goal_ratio"] = 0.8;
  fs::remove_all(root, ignored);
  if (failed) state.SkipWithError("a fetch failed");
}

}  // namespace

BENCHMARK(BM_FetchCommandFromNginx50MB)->Unit(benchmark::kMillisecond)->Iterations(6);
#endif
