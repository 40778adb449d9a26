/*
 * Runs https downloads against a test server whose loopback addresses answer with different
 * certificates, and checks which are accepted, which refusal each of the others yields and what is
 * left behind. The fixture installs the test CA before each test and clears it afterwards, because
 * that trust is shared by the whole process. Most tests use RequestOnce for a single synchronous
 * attempt, then look up the id from the URL in the server's log to see whether a request got
 * through. The last test runs the worker-driven download instead, to show that a refusal is not
 * tried again.
 */
#include "engine/platform/ServerCertificate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/common/LogCapture.h"
#include "engine/platform/OneRequest.h"
#include "engine/platform/TestHttpServer.h"
#include "engine/platform/WebConnection.h"
#include "engine/platform/WebDownload.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WebTrust.h"
#include "engine/platform/WorkerThread.h"

namespace Orvex {
namespace {

using Testing::AsciiWide;
using Testing::Bytes;
using Testing::Expected;
using Testing::ReadServerLog;
using Testing::TlsFileUrl;
using Testing::UniqueId;

constexpr std::size_t kSize = 100000;

// The test CA is the operator's own for each test.
class ServerCertificateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVEX_REQUIRE_TLS_SERVER();
    const std::string pem = Testing::TestCaPem();
    ASSERT_TRUE(WebTrust::SetCertificates(pem.data(), static_cast<_dword>(pem.size())));
  }
  // googletest runs this even when SetUp stopped early, so Clear may be called with no
  // certificates set.
  void TearDown() override { WebTrust::Clear(); }
};

using Testing::RequestOnce;
using Testing::RequestOutcome;

TEST_F(ServerCertificateTest, LeavesOfTheTrustedCaServeEveryLoopbackHost) {
  for (const char* host : {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
    SCOPED_TRACE(host);
    const std::string id = UniqueId("tls-good");
    const RequestOutcome got = RequestOnce(TlsFileUrl(id, kSize, 41, host));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.refusal, WebRefusal::kNone);
    EXPECT_EQ(got.body, Expected(kSize, 41));
    EXPECT_EQ(got.cell, 1.0f);
    const Testing::ServerLog log = ReadServerLog(id, 1);
    ASSERT_EQ(log.requests.size(), 1u);
    // The address the server was reached at must be the one in the URL, otherwise the loop could
    // test one certificate four times.
    EXPECT_EQ(log.requests[0].local, host);
  }
}

TEST_F(ServerCertificateTest, EachRefusedCertificateNamesItsReasonOnceAndGetsNoRequest) {
  struct Case {
    const char* host;
    WebRefusal refusal;
  };
  const Case cases[] = {
      {"127.0.0.5", WebRefusal::kSelfSigned},
      {"127.0.0.6", WebRefusal::kUnknownCa},
      {"127.0.0.7", WebRefusal::kExpired},
      {"127.0.0.8", WebRefusal::kWrongHost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // A fresh capture for each case, so that the count of exactly one refusal line below is not
    // disturbed by the cases before it.
    Testing::LogCapture capture;
    const std::string id = UniqueId("tls-refused");
    const RequestOutcome got = RequestOnce(TlsFileUrl(id, kSize, 42, c.host));
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.refusal, c.refusal);
    EXPECT_TRUE(got.body.empty());
    EXPECT_EQ(got.cell, kWebRefused);
    const std::u16string line = std::u16string(u"[WS] Web download refused, ") + WebRefusalText(c.refusal);
    EXPECT_EQ(capture.error.Count(line), 1u);
    EXPECT_EQ(capture.trace.Count(u"[WS] Web download failed"), 0u) << "a refusal is no failed transfer";
    // The handshake ended the connection: the server never read a request.
    EXPECT_TRUE(ReadServerLog(id).requests.empty());
  }
}

// Without the operator's CA the test CA is trusted only as a system root:
// the Windows build's, where run-tests.sh put it into Wine's root store.
TEST_F(ServerCertificateTest, WithoutTheOperatorCaOnlyTheSystemRootsDecide) {
  // Undoes what SetUp installed, which leaves the system's roots as the only source of trust.
  WebTrust::Clear();
  const char* installed = std::getenv("ORVEX_TEST_CA_IN_ROOT");
#ifdef _WIN32
  // Only the exact value "1" counts as installed; an unset variable gives null and must not reach
  // std::string.
  const bool systemRoot = installed != nullptr && std::string(installed) == "1";
#else
  const bool systemRoot = false;
  (void)installed;
#endif
  const std::string id = UniqueId("tls-no-ca");
  const RequestOutcome got = RequestOnce(TlsFileUrl(id, kSize, 43, "127.0.0.1"));
  EXPECT_EQ(got.ok, systemRoot);
  EXPECT_EQ(got.refusal, systemRoot ? WebRefusal::kNone : WebRefusal::kUnknownCa);
  // Read before the two requests below, which use the same id. A refusal comes before any request
  // is sent, hence zero entries.
  EXPECT_EQ(ReadServerLog(id).requests.size(), systemRoot ? 1u : 0u);
  EXPECT_EQ(got.body, systemRoot ? Expected(kSize, 43) : std::vector<std::uint8_t>());
  // An unknown CA stays unknown, a self-signed leaf self-signed.
  EXPECT_EQ(RequestOnce(TlsFileUrl(id, kSize, 43, "127.0.0.6")).refusal, WebRefusal::kUnknownCa);
  EXPECT_EQ(RequestOnce(TlsFileUrl(id, kSize, 43, "127.0.0.5")).refusal, WebRefusal::kSelfSigned);
}

TEST_F(ServerCertificateTest, SharedConnectionChecksEveryHostAndRecoversAfterARefusal) {
  WebConnection connection = CreateConnection();
  ASSERT_NE(connection, nullptr);
  const std::string id = UniqueId("tls-shared");
  EXPECT_TRUE(RequestOnce(TlsFileUrl(id, kSize, 44, "127.0.0.1"), connection).ok);
  EXPECT_EQ(RequestOnce(TlsFileUrl(id, kSize, 44, "127.0.0.7"), connection).refusal, WebRefusal::kExpired);
  // The kept-alive socket to the first host is checked again, and passes.
  const RequestOutcome again = RequestOnce(TlsFileUrl(id, kSize, 44, "127.0.0.1"), connection);
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.refusal, WebRefusal::kNone);
  EXPECT_EQ(again.body, Expected(kSize, 44));
  ReleaseConnection(connection);
  EXPECT_EQ(ReadServerLog(id, 2).requests.size(), 2u);
}

TEST_F(ServerCertificateTest, RedirectsStayOnHttpsAndNeverStepDownToHttp) {
  // The http and the https URL share this id, so one log shows requests to the target over either
  // scheme.
  const std::string target = UniqueId("tls-target");
  const std::string httpTarget = Testing::FileUrl(target, kSize, 45);
  const std::string httpsTarget = TlsFileUrl(target, kSize, 45, "127.0.0.2");
  {
    // The redirecting URL stands for 10 bytes of seed 1, the target for 100,000 of seed 45, so the
    // body check proves that the redirect was followed.
    const RequestOutcome got = RequestOnce(TlsFileUrl(UniqueId("tls-up"), 10, 1, "127.0.0.1",
                                         "&redirect=302&to=" + Testing::Escape(httpsTarget)));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.body, Expected(kSize, 45));
  }
  for (const char* code : {"301", "302", "307", "308"}) {
    SCOPED_TRACE(code);
    Testing::LogCapture capture;
    const RequestOutcome got = RequestOnce(TlsFileUrl(UniqueId("tls-down"), 10, 1, "127.0.0.1",
                                         std::string("&redirect=") + code + "&to=" + Testing::Escape(httpTarget)));
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.refusal, WebRefusal::kDowngrade);
    EXPECT_TRUE(got.body.empty());
    EXPECT_EQ(got.cell, kWebRefused);
    EXPECT_EQ(capture.error.Count(u"redirect from https to http"), 1u);
  }
  // Only the https hop reached the target.
  EXPECT_EQ(ReadServerLog(target, 1).requests.size(), 1u);
}

TEST_F(ServerCertificateTest, AsynchronousRefusedDownloadEndsWithoutAnotherAttempt) {
  Testing::LogCapture capture;
  NamedByteBuffer buffer;
  ProgressCell cell;
  const std::string id = UniqueId("tls-async");
  // The worker writes to buffer and cell through their addresses, so both must live until it has
  // been stopped. The returned worker belongs to the caller, who stops it before deleting it.
  WorkerThread* worker = DownloadToBuffer(AsciiWide(TlsFileUrl(id, kSize, 46, "127.0.0.6")).c_str(), &buffer,
                                          kWebAsynchronous, 0, -1, _null, u"", &cell);
  ASSERT_NE(worker, nullptr);
  EXPECT_TRUE(Testing::Eventually([&] { return cell.IsRefused(); }, 10));
  // A failed download would try again after one second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  worker->Stop();
  delete worker;
  // A second attempt within the 1.5 seconds of waiting would have logged a second refusal.
  EXPECT_EQ(capture.error.Count(u"[WS] Web download refused, certificate of an unknown CA"), 1u);
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_TRUE(cell.IsRefused());
}

}  // namespace
}  // namespace Orvex
