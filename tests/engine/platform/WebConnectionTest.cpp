/*
 * Checks what a shared connection carries from one download to the next and what it must not.
 * Added headers and a learned redirect target stay with it, while a byte range and a cookie belong
 * to one request. The fixture makes one connection per test, Fetch downloads through it into a
 * fresh buffer, and the server's log, found by the id in the URL, shows what was really sent.
 * Stopping a transfer from another thread and passing a null connection are covered too.
 */
#include "engine/platform/WebConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestHttpServer.h"
#include "engine/platform/WebDownload.h"
#include "engine/platform/WorkerThread.h"

namespace Orvex {
namespace {

using Testing::Bytes;
using Testing::Expected;
using Testing::FileUrl;
using Testing::ReadServerLog;
using Testing::UniqueId;
using Testing::AsciiWide;

// Size and seed go both into the URL and into Expected, so the test can work out the bytes the
// server sends.
constexpr std::size_t kSize = 20000;
constexpr unsigned kSeed = 9;

// A connection shared by several requests, as the launcher keeps one.
class WebConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mConnection = CreateConnection();
    ASSERT_NE(mConnection, nullptr);
  }
  // After a failed SetUp this passes null, which ReleaseConnection has to accept;
  // NullConnectionIsIgnored covers that.
  void TearDown() override { ReleaseConnection(mConnection); }

  // Fetches the bytes from begin up to but not including end, with -1 for an open end: 100 and 200
  // give the 100 bytes 100 to 199. Without kWebAsynchronous the download is over on return, so the
  // buffer and the cell can be locals.
  std::vector<std::uint8_t> Fetch(const std::string& url, _long begin = 0, _long end = -1,
                                  const std::string& cookie = "") {
    NamedByteBuffer buffer;
    ProgressCell cell;
    DownloadToBuffer(AsciiWide(url).c_str(), &buffer, kWebNoTimeout, begin, end, mConnection,
                     AsciiWide(cookie).c_str(), &cell);
    EXPECT_EQ(cell.Load(), 1.0f) << url;
    return Bytes(buffer);
  }

  WebConnection mConnection = _null;
};

TEST_F(WebConnectionTest, SendsItsHeadersAndTheAgentOnEveryRequest) {
  ORVEX_REQUIRE_HTTP_SERVER();
  AddHeader(mConnection, u"X-Test: first");
  // An empty header must neither disturb the one added before it nor spoil the requests.
  AddHeader(mConnection, u"");
  std::string id = UniqueId("headers");
  EXPECT_EQ(Fetch(FileUrl(id, kSize, kSeed)), Expected(kSize, kSeed));
  EXPECT_EQ(Fetch(FileUrl(id, kSize, kSeed)), Expected(kSize, kSeed));
  Testing::ServerLog log = ReadServerLog(id);
  ASSERT_EQ(log.requests.size(), 2u);
  for (const Testing::ServedRequest& r : log.requests) {
    EXPECT_EQ(r.test, "first");
    EXPECT_EQ(r.agent, "libcurl-agent/1.0");
  }
}

// A line break in a header or a cookie would start a header of the
// sender's choosing: such a header is not added, such a cookie not sent.
TEST_F(WebConnectionTest, HeadersAndCookiesWithControlCharactersAreRefused) {
  ORVEX_REQUIRE_HTTP_SERVER();
  Testing::LogCapture log;
  AddHeader(mConnection, u"Host: cdn.test\r\nX-Test: injected");
  AddHeader(mConnection, u"X-Test: tab\there");
  EXPECT_EQ(log.trace.Count(u"[WS] Header refused, it holds a control character"), 2u);
  std::string id = UniqueId("control");
  // The bad cookie is dropped but the download itself still goes ahead and succeeds.
  EXPECT_EQ(Fetch(FileUrl(id, kSize, kSeed), 0, -1, "a=1\r\nX-Test: injected"), Expected(kSize, kSeed));
  EXPECT_EQ(log.trace.Count(u"[WS] Cookie not sent, it holds a control character"), 1u);
  Testing::ServerLog served = ReadServerLog(id);
  ASSERT_EQ(served.requests.size(), 1u);
  EXPECT_EQ(served.requests[0].test, "-");  // the server's "none"
  EXPECT_EQ(served.requests[0].cookie, "-");
}

TEST_F(WebConnectionTest, RemembersWhereAUrlWasRedirected) {
  ORVEX_REQUIRE_HTTP_SERVER();
  std::string id = UniqueId("table");
  std::string url = FileUrl(id, kSize, kSeed, "&redirect=301&hops=1");
  EXPECT_EQ(Fetch(url), Expected(kSize, kSeed));
  EXPECT_EQ(Fetch(url), Expected(kSize, kSeed));
  // The second request went straight to the recorded target.
  Testing::ServerLog log = ReadServerLog(id);
  // Two fetches make three requests: a 301 and a 200 for the first, a single 200 for the second.
  ASSERT_EQ(log.requests.size(), 3u);
  EXPECT_EQ(log.requests[0].status, 301);
  EXPECT_EQ(log.requests[1].status, 200);
  EXPECT_EQ(log.requests[2].status, 200);
  EXPECT_EQ(log.requests[2].path, log.requests[1].path);
}

TEST_F(WebConnectionTest, RangeAndCookieOfOneRequestDoNotReachTheNext) {
  ORVEX_REQUIRE_HTTP_SERVER();
  std::string id = UniqueId("reuse");
  std::vector<std::uint8_t> all = Expected(kSize, kSeed);
  EXPECT_EQ(Fetch(FileUrl(id, kSize, kSeed), 100, 200, "session=one"),
            std::vector<std::uint8_t>(all.begin() + 100, all.begin() + 200));
  EXPECT_EQ(Fetch(FileUrl(id, kSize, kSeed), 300, -1), std::vector<std::uint8_t>(all.begin() + 300, all.end()));
  EXPECT_EQ(Fetch(FileUrl(id, kSize, kSeed)), all);
  Testing::ServerLog log = ReadServerLog(id);
  ASSERT_EQ(log.requests.size(), 3u);
  EXPECT_EQ(log.requests[0].cookie, "session=one");
  EXPECT_EQ(log.requests[1].cookie, "-");
  EXPECT_EQ(log.requests[1].range, "bytes=300-");
  // Here "-" means that no Range header came; a range left over from the fetch before would show
  // as "bytes=300-".
  EXPECT_EQ(log.requests[2].range, "-");
}

TEST_F(WebConnectionTest, StoppingTheAbortWorkerEndsATransferOnTheConnection) {
  ORVEX_REQUIRE_HTTP_SERVER();
  WorkerThread owner;
  ASSERT_TRUE(owner.Start());
  // The download below is given no worker, so this link is what lets a stop of owner reach it.
  SetAbortWorker(mConnection, &owner);
  std::string id = UniqueId("abortworker");
  NamedByteBuffer buffer;
  ProgressCell cell;
  // A synchronous download without a worker of its own, on another thread;
  // the server goes silent for 8 s after 64 KiB.
  std::thread download([&] {
    DownloadToBuffer(AsciiWide(FileUrl(id, 1 << 20, kSeed, "&stall=8000&stall_at=65536")).c_str(), &buffer,
                     kWebNoTimeout, 0, -1, mConnection, u"", &cell);
  });
  // Waits for the first progress, so that the stop hits a transfer already under way and not one
  // yet to begin.
  ASSERT_TRUE(Testing::Eventually([&] { return cell.Load() > 0.0f; }));
  owner.Stop();
  // The thread uses buffer and cell by reference, so it must end before they are read for the
  // result or go out of scope.
  download.join();
  EXPECT_LT(cell.Load(), 1.0f);
  Testing::ServerLog log = ReadServerLog(id);
  ASSERT_EQ(log.requests.size(), 1u);
  EXPECT_EQ(log.requests[0].stall, "left") << "the transfer ended during the stall";
}

// There is nothing to compare: the test passes when none of the calls crashes.
TEST_F(WebConnectionTest, NullConnectionIsIgnored) {
  ReleaseConnection(_null);
  SetAbortWorker(_null, _null);
  AddHeader(_null, u"X-Test: x");
}

}  // namespace
}  // namespace Orvex
