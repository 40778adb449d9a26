// https against http: 256 MiB into memory through the engine's service from
// the loopback test server, over its TLS listener (the certificate checked
// against the test CA, ORVEX_TEST_CA) and over plain http, alternately in
// one run. ratio = http time / https time; goal >= 0.7. The server is the
// same Python program both ways: plain http goes out by sendfile, TLS
// through OpenSSL in one server thread, which bounds the TLS side as well.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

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
  NamedByteBuffer tlsBuffer;
  NamedByteBuffer plainBuffer;
  // The server makes the file on the first request; each buffer gets its
  // storage once, as a caller downloading again into its buffer.
  if (Download(plainUrl, plainBuffer) != kBigSize || Download(tlsUrl, tlsBuffer) != kBigSize) {
    state.SkipWithError("the server did not answer");
    WebTrust::Clear();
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
  WebTrust::Clear();
  if (failed) state.SkipWithError("a download failed");
}

}  // namespace

BENCHMARK(BM_WebDownloadHttpsAgainstHttp256MiB)->Unit(benchmark::kMillisecond)->Iterations(4);
