/*
 * Runs downloads through one connection per test and then reads the server's log to see which
 * requests really arrived. SetUp creates the connection, Fetch hands it to DownloadToBuffer and
 * returns the bytes, and TearDown releases it. Tests that download put an id of their own in the
 * URL and ask for the log of that id, which keeps their request counts separate. Content is
 * compared with Expected for the same size and seed.
 */
#include "engine/platform/WebConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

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
using Testing::Wide;

constexpr std::size_t kSize = 20000;
constexpr unsigned kSeed = 9;

// A connection shared by several requests, as the launcher keeps one.
class WebConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mConnection = CreateConnection();
    ASSERT_NE(mConnection, nullptr);
  }
  // GoogleTest calls this even when SetUp's assertion failed, so the release has to accept a null
  // connection.
  void TearDown() override { ReleaseConnection(mConnection); }

  // Downloads through the shared connection and returns the bytes received. The end is exclusive
  // and -1 reads to the end: 100 and 200 give the 100 bytes 100 to 199. Progress of exactly 1
  // marks a complete transfer.
  std::vector<std::uint8_t> Fetch(const std::string& url, _long begin = 0, _long end = -1,
                                  const std::string& cookie = "") {
    NamedByteBuffer buffer;
    ProgressCell cell;
    DownloadToBuffer(Wide(url).c_str(), &buffer, kWebNoTimeout, begin, end, mConnection,
                     Wide(cookie).c_str(), &cell);
    EXPECT_EQ(cell.Load(), 1.0f) << url;
    return Bytes(buffer);
  }

  WebConnection mConnection = _null;
};

TEST_F(WebConnectionTest, SendsItsHeadersAndTheAgentOnEveryRequest) {
  ORVEX_REQUIRE_HTTP_SERVER();
  AddHeader(mConnection, u"X-Test: first");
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

TEST_F(WebConnectionTest, RemembersWhereAUrlWasRedirected) {
  ORVEX_REQUIRE_HTTP_SERVER();
  std::string id = UniqueId("table");
  std::string url = FileUrl(id, kSize, kSeed, "&redirect=301&hops=1");
  EXPECT_EQ(Fetch(url), Expected(kSize, kSeed));
  EXPECT_EQ(Fetch(url), Expected(kSize, kSeed));
  // The second request went straight to the recorded target.
  Testing::ServerLog log = ReadServerLog(id);
  // The first fetch costs two requests, 301 then 200, and the second only one; without the
  // remembered target there would be four.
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
  // A plain fetch comes last, since a range left over on the connection would shorten its content.
  EXPECT_EQ(Fetch(FileUrl(id, kSize, kSeed)), all);
  Testing::ServerLog log = ReadServerLog(id);
  ASSERT_EQ(log.requests.size(), 3u);
  EXPECT_EQ(log.requests[0].cookie, "session=one");
  EXPECT_EQ(log.requests[1].cookie, "-");
  EXPECT_EQ(log.requests[1].range, "bytes=300-");
  EXPECT_EQ(log.requests[2].range, "-");
}

TEST_F(WebConnectionTest, StoppingTheAbortWorkerEndsATransferOnTheConnection) {
  ORVEX_REQUIRE_HTTP_SERVER();
  WorkerThread owner;
  ASSERT_TRUE(owner.Start());
  SetAbortWorker(mConnection, &owner);
  std::string id = UniqueId("abortworker");
  NamedByteBuffer buffer;
  ProgressCell cell;
  // A synchronous download without a worker of its own, on another thread;
  // the server goes silent for 8 s after 64 KiB.
  std::thread download([&] {
    DownloadToBuffer(Wide(FileUrl(id, 1 << 20, kSeed, "&stall=8000&stall_at=65536")).c_str(), &buffer,
                     kWebNoTimeout, 0, -1, mConnection, u"", &cell);
  });
  // Progress above zero shows data has arrived, so the stop below hits a transfer already under
  // way.
  ASSERT_TRUE(Testing::Eventually([&] { return cell.Load() > 0.0f; }));
  owner.Stop();
  download.join();
  EXPECT_LT(cell.Load(), 1.0f);
  // The server may notice the closed connection a little later, so its log is read only once no
  // request is active.
  ASSERT_TRUE(Testing::Eventually([&] { return ReadServerLog(id).active == 0; }));
  Testing::ServerLog log = ReadServerLog(id);
  ASSERT_EQ(log.requests.size(), 1u);
  EXPECT_EQ(log.requests[0].stall, "left") << "the transfer ended during the stall";
}

TEST_F(WebConnectionTest, NullConnectionIsIgnored) {
  ReleaseConnection(_null);
  SetAbortWorker(_null, _null);
  AddHeader(_null, u"X-Test: x");
}

}  // namespace
}  // namespace Orvex
