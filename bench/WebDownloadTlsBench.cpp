// https against http: 256 MiB into memory through the engine's service from
// the loopback test server, over its TLS listener (the certificate checked
// against the test CA, ORVEX_TEST_CA) and over plain http, alternately in
// one run. ratio = http time / https time; goal >= 0.7. The server is the
// same Python program both ways: plain http goes out by sendfile, TLS
// through OpenSSL in one server thread, which bounds the TLS side as well.
// Natively also from nginx (Debian's package), which serves one file over
// both listeners, the TLS one with the test CA's leaf for 127.0.0.1.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "LoopbackNginx.h"
#include "RatioTimer.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/ProgressCell.h"
#include "engine/platform/WebDownload.h"
#include "engine/platform/WebTrust.h"

namespace {

using namespace Orvex;

constexpr std::size_t kBigSize = 256u << 20;

int PortOf(const char* variable) {
  const char* text = std::getenv(variable);
  return text == nullptr ? 0 : std::atoi(text);
}

std::string TestCa() {
  const char* path = std::getenv("ORVEX_TEST_CA");
  if (path == nullptr || *path == 0) return "";
  std::string name = path;
#ifdef _WIN32
  if (name[0] == '/') name = "Z:" + name;  // a host path seen from Wine
#endif
  std::ifstream file(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::size_t Download(const std::string& url, NamedByteBuffer& buffer) {
  ProgressCell cell;
  DownloadToBuffer(std::u16string(url.begin(), url.end()).c_str(), &buffer, kWebNoTimeout, 0, -1, _null, u"",
                   &cell);
  return cell.IsComplete() ? buffer.Size() : 0;
}

// The same bytes over https and over http, alternately, once each address
// has answered: the server may make the file on the first request, and each
// buffer gets its storage once, as a caller downloading again into its
// buffer.
void CompareHttpsWithHttp(benchmark::State& state, const std::string& tlsUrl, const std::string& plainUrl,
                          const char* unanswered) {
  NamedByteBuffer tlsBuffer;
  NamedByteBuffer plainBuffer;
  if (Download(plainUrl, plainBuffer) != kBigSize || Download(tlsUrl, tlsBuffer) != kBigSize) {
    state.SkipWithError(unanswered);
    return;
  }
  bool failed = false;
  auto ours = [&] {
    if (Download(tlsUrl, tlsBuffer) != kBigSize) failed = true;
  };
  auto reference = [&] {
    if (Download(plainUrl, plainBuffer) != kBigSize) failed = true;
  };
  RunAgainstReference(state, ours, reference);
  const double ms = state.counters["ours_ms"];
  if (ms > 0) state.counters["https_MiBps"] = 256.0 * 1000.0 / ms;
  state.counters["goal_ratio"] = 0.7;
  if (failed) state.SkipWithError("a download failed");
}

void BM_WebDownloadHttpsAgainstHttp256MiB(benchmark::State& state) {
  const int http = PortOf("ORVEX_TEST_HTTP_PORT");
  const int https = PortOf("ORVEX_TEST_HTTPS_PORT");
  const std::string ca = TestCa();
  if (http == 0 || https == 0 || ca.empty()) {
    state.SkipWithError("ORVEX_TEST_HTTP_PORT, ORVEX_TEST_HTTPS_PORT or ORVEX_TEST_CA is not set: run through make bench");
    return;
  }
  if (!WebTrust::SetCertificates(ca.data(), static_cast<_dword>(ca.size()))) {
    state.SkipWithError("the test CA is no PEM certificate");
    return;
  }
  const std::string path = "/gen/" + std::to_string(kBigSize) + "/1?id=bench-tls";
  const std::string plainUrl = "http://127.0.0.1:" + std::to_string(http) + path;
  const std::string tlsUrl = "https://127.0.0.1:" + std::to_string(https) + path;
  CompareHttpsWithHttp(state, tlsUrl, plainUrl, "the server did not answer");
  WebTrust::Clear();
}

#ifndef _WIN32
// The file nginx serves: the server's own words, written once.
bool WriteBigFile(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  std::string chunk(1u << 20, '\0');
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>((i * 2654435761u) >> 13);
  for (std::size_t written = 0; written < kBigSize; written += chunk.size()) out.write(chunk.data(), chunk.size());
  return static_cast<bool>(out);
}

void BM_WebDownloadHttpsAgainstHttpNginx256MiB(benchmark::State& state) {
  namespace fs = std::filesystem;
  const char* caPath = std::getenv("ORVEX_TEST_CA");
  const std::string ca = TestCa();
  if (access(OrvexBench::kNginx, X_OK) != 0 || caPath == nullptr || ca.empty()) {
    state.SkipWithError("needs nginx (build-aux/install-packages.sh) and ORVEX_TEST_CA: run through make bench");
    return;
  }
  const fs::path leaf = fs::path(caPath).parent_path() / "leaf-127.0.0.1.pem";
  const fs::path root = fs::temp_directory_path() / "orvex-bench-nginx-tls";
  std::error_code ignored;
  fs::remove_all(root, ignored);
  fs::create_directories(root / "www");
  if (!WriteBigFile(root / "www/big.bin") || !WebTrust::SetCertificates(ca.data(), static_cast<_dword>(ca.size()))) {
    state.SkipWithError("no file to serve or no test CA");
    fs::remove_all(root, ignored);
    return;
  }
  {
    OrvexBench::Nginx server(root, leaf);
    if (server.IsUp()) {
      CompareHttpsWithHttp(state, "https://127.0.0.1:" + std::to_string(server.TlsPort()) + "/big.bin",
                           "http://127.0.0.1:" + std::to_string(server.Port()) + "/big.bin", "nginx did not answer");
    } else {
      state.SkipWithError("nginx did not start");
    }
  }
  WebTrust::Clear();
  fs::remove_all(root, ignored);
}
#endif

}  // namespace

BENCHMARK(BM_WebDownloadHttpsAgainstHttp256MiB)->Unit(benchmark::kMillisecond)->Iterations(4);
#ifndef _WIN32
BENCHMARK(BM_WebDownloadHttpsAgainstHttpNginx256MiB)->Unit(benchmark::kMillisecond)->Iterations(4);
#endif
