/*
 * Runs DownloadToBuffer and DownloadToCallback against a test HTTP server and checks four things:
 * the bytes, the progress cell, the log and the requests the server recorded. The query string
 * built by FileUrl tells the server how to answer, Expected computes the matching bytes from the
 * same size and seed, and UniqueId gives a case its own server log. A synchronous call returns
 * null and its outcome is read from the cell. An asynchronous call returns a worker that uses the
 * caller's buffer and cell, so a test stops and deletes it before those go out of scope.
 */
#include "engine/platform/WebDownload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/platform/TestHttpServer.h"
#include "engine/platform/WorkerThread.h"

namespace Orvex {
namespace {

using Testing::Bytes;
using Testing::Escape;
using Testing::Eventually;
using Testing::Expected;
using Testing::FileUrl;
using Testing::ReadServerLog;
using Testing::UniqueId;
using Testing::AsciiWide;

// 300,003 leaves a remainder of 3 when divided by 4 or by 8, so a copy that drops or pads the last
// partial word changes the compared bytes.
constexpr std::size_t kSize = 300 * 1000 + 3;  // not a whole number of words
constexpr unsigned kSeed = 11;

// One synchronous download into a fresh buffer; the cell tells the outcome.
struct SyncResult {
  std::vector<std::uint8_t> data;
  // Read after the call has returned: exactly 1.0 means success and 0.0 means failure. Empty data
  // alone cannot tell the two apart.
  _float progress;
};

// The range is half open, from begin up to but not including end, and an end of -1 means up to the
// end of the resource. The cell starts at 0.5, which is neither outcome, so a download that never
// writes it fails a check for 1.0 as well as one for 0.0.
SyncResult Fetch(const std::string& url, const std::string& cookie = "", _long begin = 0, _long end = -1) {
  NamedByteBuffer buffer;
  ProgressCell cell(0.5f);
  WorkerThread* worker = DownloadToBuffer(AsciiWide(url).c_str(), &buffer, kWebNoTimeout, begin, end, _null,
                                          AsciiWide(cookie).c_str(), &cell);
  EXPECT_EQ(worker, nullptr) << "a synchronous download has no worker";
  return SyncResult{Bytes(buffer), cell.Load()};
}

// Runs an asynchronous download until its cell reads 1.0, then stops it.
std::vector<std::uint8_t> FetchAsync(const std::string& url, _long begin = 0) {
  NamedByteBuffer buffer;
  ProgressCell cell;
  WorkerThread* worker =
      DownloadToBuffer(AsciiWide(url).c_str(), &buffer, kWebAsynchronous, begin, -1, _null, u"", &cell);
  EXPECT_NE(worker, nullptr);
  if (worker == nullptr) return {};
  // A timeout is recorded without leaving the function, so the worker is still stopped and deleted
  // below. ASSERT_TRUE would not compile here, because it returns without a value.
  EXPECT_TRUE(Eventually([&] { return cell.IsComplete(); })) << url;
  // Stop and delete come before the return because the worker was given the addresses of the local
  // buffer and cell.
  worker->Stop();
  delete worker;
  return Bytes(buffer);
}

// The name labels the trace and also goes into the server id; extra is appended to the URL's
// query.
struct WholeCase {
  const char* name;
  const char* extra;
  bool async;
};

// The same bytes are expected whether the answer is plain or chunked, and whether the caller's
// thread or a worker does the transfer.
TEST(WebDownloadTest, WholeResourceArrivesByteExact) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const WholeCase cases[] = {
      {"plain", "", false},
      {"chunked", "&chunked=1", false},
      {"plain-async", "", true},
      {"chunked-async", "&chunked=1", true},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string url = FileUrl(UniqueId(c.name), kSize, kSeed, c.extra);
    // FetchAsync has already waited for the cell to read 1.0, so only the synchronous branch needs
    // its own progress check.
    if (c.async) {
      EXPECT_EQ(FetchAsync(url), Expected(kSize, kSeed));
    } else {
      SyncResult result = Fetch(url);
      EXPECT_EQ(result.data, Expected(kSize, kSeed));
      EXPECT_EQ(result.progress, 1.0f);
    }
  }
  // An empty resource is a success with no data.
  SyncResult empty = Fetch(FileUrl(UniqueId("empty"), 0, kSeed));
  // A failed download leaves no data either; the 1.0 in the next check is what marks this one as a
  // success.
  EXPECT_TRUE(empty.data.empty());
  EXPECT_EQ(empty.progress, 1.0f);
}

// The caller's end is exclusive while the last byte in an HTTP Range header is inclusive, so 100
// to 200 must go out as bytes=100-199 and 0 to 1 as bytes=0-0. An open end leaves the last
// position out: 300,003 - 10 gives bytes=299993-.
TEST(WebDownloadTest, RangeSelectsExactlyItsBytes) {
  ORVEX_REQUIRE_HTTP_SERVER();
  std::vector<std::uint8_t> all = Expected(kSize, kSeed);
  struct {
    _long begin, end;
    const char* header;
  } cases[] = {{100, 200, "bytes=100-199"}, {kSize - 10, -1, "bytes=299993-"}, {0, 1, "bytes=0-0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    std::string id = UniqueId("range");
    SyncResult result = Fetch(FileUrl(id, kSize, kSeed), "", c.begin, c.end);
    // Turns the open end into a real index, so that the expected slice can be cut from the whole
    // resource.
    std::size_t stop = c.end == -1 ? kSize : static_cast<std::size_t>(c.end);
    EXPECT_EQ(result.data, std::vector<std::uint8_t>(all.begin() + c.begin, all.begin() + stop));
    EXPECT_EQ(result.progress, 1.0f);
    Testing::ServerLog log = ReadServerLog(id);
    // Stops the test here if the count is wrong, since the checks below index the first request.
    ASSERT_EQ(log.requests.size(), 1u);
    EXPECT_EQ(log.requests[0].range, c.header);
    // 206 is the status for partial content; a 200 would mean that the server sent the whole
    // resource.
    EXPECT_EQ(log.requests[0].status, 206);
  }
}

// The three ranges are a reversed one, one with a negative begin and an empty one. Each must be
// turned down before a worker exists, even though the call asks for an asynchronous download.
TEST(WebDownloadTest, BadRangeIsRefusedWithoutARequest) {
  ORVEX_REQUIRE_HTTP_SERVER();
  Testing::LogCapture capture;
  std::string id = UniqueId("badrange");
  const _long ranges[][2] = {{200, 100}, {-5, -1}, {100, 100}};
  for (const auto& r : ranges) {
    NamedByteBuffer buffer;
    ProgressCell cell(0.5f);
    WorkerThread* worker = DownloadToBuffer(AsciiWide(FileUrl(id, kSize, kSeed)).c_str(), &buffer,
                                            kWebAsynchronous, r[0], r[1], _null, u"", &cell);
    EXPECT_EQ(worker, nullptr) << r[0] << "-" << r[1];
    // The cell started at 0.5, so reading 0.0 shows that the refusal itself wrote the failure
    // value.
    EXPECT_EQ(cell.Load(), 0.0f);
  }
  EXPECT_EQ(capture.trace.Count(u"[WS] Web download bad range"), 3u);
  // All three attempts used the same id, so this one empty log covers them all.
  EXPECT_TRUE(ReadServerLog(id).requests.empty());
}

// One hop means two requests under the same id: the first is answered with the redirect code, the
// second with 200 and the file.
TEST(WebDownloadTest, EachRedirectKindIsFollowed) {
  ORVEX_REQUIRE_HTTP_SERVER();
  for (int code : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(code);
    std::string id = UniqueId("redirect");
    SyncResult result = Fetch(FileUrl(id, kSize, kSeed, "&redirect=" + std::to_string(code) + "&hops=1"));
    // The data are the target's; nothing of the redirect's own body.
    EXPECT_EQ(result.data, Expected(kSize, kSeed));
    EXPECT_EQ(result.progress, 1.0f);
    Testing::ServerLog log = ReadServerLog(id);
    ASSERT_EQ(log.requests.size(), 2u);
    EXPECT_EQ(log.requests[0].status, code);
    EXPECT_EQ(log.requests[1].status, 200);
  }
}

// Pins the limit from both sides: eight hops still deliver the file, and a ninth makes the whole
// download fail. The capture spans both downloads, so a count of one also shows that the eight-hop
// run logged no refusal.
TEST(WebDownloadTest, EightRedirectsOfOneUrlAreFollowedTheNinthFails) {
  ORVEX_REQUIRE_HTTP_SERVER();
  Testing::LogCapture capture;
  SyncResult eight = Fetch(FileUrl(UniqueId("hops8"), kSize, kSeed, "&redirect=302&hops=8"));
  EXPECT_EQ(eight.data, Expected(kSize, kSeed));
  EXPECT_EQ(eight.progress, 1.0f);

  SyncResult nine = Fetch(FileUrl(UniqueId("hops9"), kSize, kSeed, "&redirect=302&hops=9"));
  EXPECT_TRUE(nine.data.empty()) << "the refused redirect's body is no data";
  EXPECT_EQ(nine.progress, 0.0f);
  EXPECT_EQ(capture.trace.Count(u"[WS] Web download redirect refused, too many"), 1u);
}

// Both halves send the same cookie through one redirect and differ only in the host of the target.
// The server log shows which request carried it.
TEST(WebDownloadTest, CookieGoesOnlyToItsOwnHost) {
  ORVEX_REQUIRE_HTTP_SERVER();
  Testing::LogCapture capture;
  const std::string cookie = "session=s3cr3t";
  // A redirect on the same host keeps the cookie ...
  std::string same = UniqueId("samehost");
  EXPECT_EQ(Fetch(FileUrl(same, kSize, kSeed, "&redirect=302&hops=1"), cookie).data, Expected(kSize, kSeed));
  Testing::ServerLog sameLog = ReadServerLog(same);
  ASSERT_EQ(sameLog.requests.size(), 2u);
  EXPECT_EQ(sameLog.requests[0].cookie, cookie);
  EXPECT_EQ(sameLog.requests[1].cookie, cookie);

  // ... one to another host does not carry it.
  std::string cross = UniqueId("crosshost");
  // The target uses the same id as the first URL, so both requests land in one log although they
  // arrive at different addresses. Escape keeps the target's own query parameters from being read
  // as parameters of the outer URL.
  std::string target = FileUrl(cross, kSize, kSeed, "", "127.0.0.2");
  SyncResult result = Fetch(FileUrl(cross, kSize, kSeed, "&redirect=302&to=" + Escape(target)), cookie);
  EXPECT_EQ(result.data, Expected(kSize, kSeed));
  EXPECT_EQ(result.progress, 1.0f);
  Testing::ServerLog crossLog = ReadServerLog(cross);
  ASSERT_EQ(crossLog.requests.size(), 2u);
  EXPECT_EQ(crossLog.requests[0].local, "127.0.0.1");
  EXPECT_EQ(crossLog.requests[0].cookie, cookie);
  EXPECT_EQ(crossLog.requests[1].local, "127.0.0.2");
  // The server log writes a dash for a request that had no such header.
  EXPECT_EQ(crossLog.requests[1].cookie, "-");

  // The search is for the value alone, so it finds the cookie in whatever form a log line might
  // wrap it.
  EXPECT_EQ(capture.trace.Count(u"s3cr3t"), 0u) << "a cookie value is never logged";
  EXPECT_EQ(capture.error.Count(u"s3cr3t"), 0u);
}

// A redirect may only lead to another web address. The file targets name paths typical of Linux
// and of Windows, so following one could yield real bytes, which the empty data check would catch.
TEST(WebDownloadTest, RedirectToANonWebAddressFails) {
  ORVEX_REQUIRE_HTTP_SERVER();
  Testing::LogCapture capture;
  for (const char* target : {"file:///etc/hostname", "file:///C:/windows/win.ini", "ftp://127.0.0.1/x"}) {
    SCOPED_TRACE(target);
    std::string id = UniqueId("nonweb");
    SyncResult result = Fetch(FileUrl(id, kSize, kSeed, std::string("&redirect=301&to=") + Escape(target)));
    EXPECT_TRUE(result.data.empty());
    EXPECT_EQ(result.progress, 0.0f);
    // The single request is the one answered with the redirect.
    EXPECT_EQ(ReadServerLog(id, 1).requests.size(), 1u);
  }
  EXPECT_EQ(capture.trace.Count(u"[WS] Web download redirect refused, not a web address"), 3u);
}

TEST(WebDownloadTest, ErrorStatusFailsWithoutItsBody) {
  ORVEX_REQUIRE_HTTP_SERVER();
  for (int code : {404, 503}) {
    SCOPED_TRACE(code);
    SyncResult result = Fetch(FileUrl(UniqueId("error"), kSize, kSeed, "&status=" + std::to_string(code)));
    EXPECT_TRUE(result.data.empty()) << "the error page is no data";
    EXPECT_EQ(result.progress, 0.0f);
  }
}

// Had the 503 bodies been counted as received data, the third request would carry a Range header
// and the buffer would begin with error text. The log and the final bytes rule out both.
TEST(WebDownloadTest, AsynchronousDownloadRetriesAfterErrorsAndKeepsNoErrorBody) {
  ORVEX_REQUIRE_HTTP_SERVER();
  std::string id = UniqueId("retry");
  // Two answers of 503 with a body, then the file.
  EXPECT_EQ(FetchAsync(FileUrl(id, kSize, kSeed, "&status=503&times=2")), Expected(kSize, kSeed));
  Testing::ServerLog log = ReadServerLog(id);
  ASSERT_EQ(log.requests.size(), 3u);
  EXPECT_EQ(log.requests[0].status, 503);
  EXPECT_EQ(log.requests[1].status, 503);
  EXPECT_EQ(log.requests[2].status, 200);
  EXPECT_EQ(log.requests[2].range, "-") << "an error body is no resume offset";
}

// One way for a download to meet status 416, which a server sends when the requested range starts
// at or after the end of the resource.
struct ResumeAtEndCase {
  const char* name;
  const char* extra;
  _long begin;
  bool complete;
  std::size_t requests;  // of a complete download
};

// A 416 can mean that nothing is left to fetch. In the first case all 300,003 bytes arrive, the
// retry asks for bytes=300003- and the 416 completes the download. Beginning at 300,003 completes
// with the first answer and no data. Beginning at 300,008 lies past the end, so the 416 counts as
// a failure and the worker tries again.
TEST(WebDownloadTest, AsynchronousResumeAnswered416AtTheEndCompletesBeyondItRetries) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::string atEnd = "bytes=" + std::to_string(kSize) + "-";
  const ResumeAtEndCase cases[] = {
      // Every byte arrives, then the connection drops short of the declared
      // length: the retry asks for the bytes after the last one.
      {"retry-after-every-byte", "&length=+100&times=1", 0, true, 2},
      {"begin-at-end", "", static_cast<_long>(kSize), true, 1},
      {"begin-beyond-end", "", static_cast<_long>(kSize) + 5, false, 0},
  };
  for (const ResumeAtEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string id = UniqueId(c.name);
    std::string url = FileUrl(id, kSize, kSeed, c.extra);
    if (c.complete) {
      std::vector<std::uint8_t> data = FetchAsync(url, c.begin);
      // Starting at byte 0 must give the whole file, while starting exactly at its end must give
      // nothing.
      EXPECT_EQ(data, c.begin == 0 ? Expected(kSize, kSeed) : std::vector<std::uint8_t>());
      Testing::ServerLog log = ReadServerLog(id, c.requests);
      ASSERT_EQ(log.requests.size(), c.requests);
      // The last request is the one answered 416: the second in the retry case, the only one when
      // the download begins at the end.
      EXPECT_EQ(log.requests.back().status, 416);
      EXPECT_EQ(log.requests.back().range, atEnd);
      continue;
    }
    NamedByteBuffer buffer;
    ProgressCell cell;
    WorkerThread* worker =
        DownloadToBuffer(AsciiWide(url).c_str(), &buffer, kWebAsynchronous, c.begin, -1, _null, u"", &cell);
    ASSERT_NE(worker, nullptr);
    // A second request shows that the first one counted as a failure.
    EXPECT_TRUE(Eventually([&] { return Testing::ReadServerLogNow(id).requests.size() >= 2; }));
    // This download cannot complete, so the test ends it rather than waiting for the cell to read
    // 1.0.
    worker->Stop();
    delete worker;
    EXPECT_EQ(cell.Load(), 0.0f);
    EXPECT_EQ(buffer.Size(), 0u);
    for (const Testing::ServedRequest& r : ReadServerLog(id).requests) EXPECT_EQ(r.status, 416);
  }
}

// Callers poll the cell to learn that the data are ready, so it must not fall back during a retry
// nor read 1.0 too early.
TEST(WebDownloadTest, ProgressRisesMonotonicallyAndReadsOneOnlyWhenComplete) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const std::size_t size = 256 * 1024;
  // Dripped, and cut once, so that the cell is seen at many values and
  // across a retry.
  std::string url = FileUrl(UniqueId("progress"), size, kSeed, "&drip=8192,5&cut=100000");
  NamedByteBuffer buffer;
  ProgressCell cell;
  WorkerThread* worker =
      DownloadToBuffer(AsciiWide(url).c_str(), &buffer, kWebAsynchronous, 0, -1, _null, u"", &cell);
  ASSERT_NE(worker, nullptr);
  std::vector<_float> seen;
  ASSERT_TRUE(Eventually([&] {
    _float value = cell.Load();
    // Repeated readings are stored once, so the size of the list counts changes of the cell and
    // not polls.
    if (seen.empty() || seen.back() != value) seen.push_back(value);
    return value == 1.0f;
  }));
  // The buffer is complete the moment the cell reads 1.0.
  EXPECT_EQ(Bytes(buffer), Expected(size, kSeed));
  worker->Stop();
  delete worker;

  // Three entries mean that at least two values were seen before the final 1.0.
  ASSERT_GE(seen.size(), 3u) << "the cell moves while the data arrive";
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]) << "step " << i;
  // The bound leaves out the last entry, which is the 1.0 that ended the polling.
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_LT(seen[i], 1.0f);
}

struct StopCase {
  const char* name;
  const char* extra;
  // Selects both the moment to stop and the checks afterwards: true waits for data to arrive and
  // expects an aborted transfer, false expects a cell still at zero.
  bool stalls;
};

// No clock is read. That the stop was prompt is shown by the server, which notes whether the
// client left during its silence.
TEST(WebDownloadTest, StoppingARunningDownloadDoesNotWaitForTheServer) {
  ORVEX_REQUIRE_HTTP_SERVER();
  const StopCase cases[] = {
      // The server goes silent for 8 s after 64 KiB: shorter than the
      // low-speed limit, so only a prompt abort leaves during the stall.
      {"stalled", "&stall=8000&stall_at=65536", true},
      // The server answers 404 for ever; the worker waits to retry.
      {"retrying", "&status=404", false},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Testing::LogCapture capture;
    std::string id = UniqueId(c.name);
    NamedByteBuffer buffer;
    ProgressCell cell;
    WorkerThread* worker = DownloadToBuffer(AsciiWide(FileUrl(id, kSize, kSeed, c.extra)).c_str(), &buffer,
                                            kWebAsynchronous, 0, -1, _null, u"", &cell);
    ASSERT_NE(worker, nullptr);
    // Stopping too early would test nothing, so the server must first have seen a request. The
    // stalled case also waits for progress above zero, which proves that the transfer was under
    // way.
    ASSERT_TRUE(Eventually([&] {
      Testing::ServerLog log = Testing::ReadServerLogNow(id);
      return log.active + log.requests.size() > 0 && (!c.stalls || cell.Load() > 0.0f);
    }));
    worker->Stop();
    delete worker;
    if (c.stalls) {
      // The client went away while the server was still holding the answer.
      Testing::ServerLog log = ReadServerLog(id);
      ASSERT_EQ(log.requests.size(), 1u);
      EXPECT_EQ(log.requests[0].stall, "left");
      EXPECT_EQ(capture.trace.Count(u"[WS] Web download aborted at thread 0x"), 1u);
      EXPECT_LT(cell.Load(), 1.0f);
    } else {
      // Each answer was a 404, so the cell must not have moved.
      EXPECT_EQ(cell.Load(), 0.0f);
    }
  }
}

// Collects what CollectBlock is handed; a test passes its address as user1.
struct Collected {
  std::mutex lock;
  std::vector<std::uint8_t> data;
  std::vector<_dword> offsets;
  // Starts as null, so finding the test's own pointer here proves that the download passed it
  // through.
  void* user2 = nullptr;
};

// Copies the bytes during the call, so the checks do not depend on the block still being valid
// afterwards.
void CollectBlock(const void* data, _dword bytes, _dword delivered, void* user1, void* user2) {
  auto* collected = static_cast<Collected*>(user1);
  std::lock_guard<std::mutex> hold(collected->lock);
  const auto* begin = static_cast<const std::uint8_t*>(data);
  collected->offsets.push_back(delivered);
  collected->data.insert(collected->data.end(), begin, begin + bytes);
  collected->user2 = user2;
}

TEST(WebDownloadTest, CallbackReceivesTheBodyInOrderAndNoErrorPage) {
  ORVEX_REQUIRE_HTTP_SERVER();
  // Only the address matters; it serves as a recognisable user2.
  int marker = 0;
  Collected ranged;
  ProgressCell cell;
  std::vector<std::uint8_t> all = Expected(kSize, kSeed);
  EXPECT_EQ(DownloadToCallback(AsciiWide(FileUrl(UniqueId("callback"), kSize, kSeed, "&chunked=1")).c_str(),
                               CollectBlock, &ranged, &marker, kWebNoTimeout, &cell, 1000, 250000, _null, u""),
            nullptr);
  EXPECT_EQ(ranged.data, std::vector<std::uint8_t>(all.begin() + 1000, all.begin() + 250000));
  EXPECT_EQ(ranged.user2, &marker);
  EXPECT_EQ(cell.Load(), 1.0f);
  // Each block is announced at the count delivered before it.
  ASSERT_FALSE(ranged.offsets.empty());
  // Delivered counts from the start of the range and not of the resource: the first block holds
  // byte 1,000 of the file but is announced at 0.
  EXPECT_EQ(ranged.offsets[0], 0u);
  // The strict comparison also rules out an empty block ahead of another one, because the count
  // would then repeat.
  for (std::size_t i = 1; i < ranged.offsets.size(); ++i) EXPECT_GT(ranged.offsets[i], ranged.offsets[i - 1]);

  Collected failed;
  // The cell is reused and still holds 1.0 from the download above, so the 0.0 below must come
  // from this one.
  DownloadToCallback(AsciiWide(FileUrl(UniqueId("callback404"), kSize, kSeed, "&status=404")).c_str(), CollectBlock,
                     &failed, nullptr, kWebNoTimeout, &cell, 0, -1, _null, u"");
  EXPECT_TRUE(failed.data.empty()) << "an error page never reaches the callback";
  EXPECT_EQ(cell.Load(), 0.0f);
}

}  // namespace
}  // namespace Orvex
